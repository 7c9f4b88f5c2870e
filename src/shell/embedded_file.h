// One file compiled into the program as a brotli stream. Tables of these are
// generated at build time (embed/embed_assets.cpp); immutable, any thread.
#pragma once

#include <cstddef>

namespace velmor::shell {

struct EmbeddedFile {
  const char* key;            // absolute URL path, "/index.html"
  const unsigned char* data;  // brotli stream (RFC 7932)
  std::size_t size;           // bytes of the stream
  std::size_t original_size;  // bytes after decompression
};

// The interface's build output (ui/dist, or the placeholder page).
extern const EmbeddedFile kUiAssets[];
extern const std::size_t kUiAssetsCount;

// The interface's bridge script, "/velmor-bridge.js" (ui/bridge).
extern const EmbeddedFile kBridgeScripts[];
extern const std::size_t kBridgeScriptsCount;

// The shell's own pictures: "/window-icon.png" (512 x 512) and "/tray-icon.png" (50 x 50).
extern const EmbeddedFile kShellIcons[];
extern const std::size_t kShellIconsCount;

}  // namespace velmor::shell
