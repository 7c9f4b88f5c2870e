// The embedded interface files as the velmor:// scheme serves them: exact-key
// lookup, the page fallbacks for unknown paths, and decompression. Built once;
// lookups are const and safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/embedded_file.h"

namespace velmor::shell {

struct ServedAsset {
  std::string key;           // the table key that answered
  std::string content_type;  // "text/html; charset=utf-8", ...
  std::string body;          // decompressed bytes
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedFile> files);

  // The interface's table, built on first use.
  static const AssetTable& ui();
  // The shell's icon table.
  static const AssetTable& icons();
  // The interface's bridge script.
  static const AssetTable& bridge();

  // The decompressed bytes of exactly this key, or nothing.
  std::optional<std::string> lookup(std::string_view key) const;
  bool contains(std::string_view key) const { return index_.count(std::string(key)) > 0; }
  std::size_t size() const { return index_.size(); }

  // Which key answers a request path: one trailing "/" removed, percent-decoded,
  // empty means the page; then the path, path + ".html", path + "/index.html",
  // and finally "/index.html". Never anything outside the table.
  std::string resolve(std::string_view url_path) const;
  // resolve() and lookup() together; nothing only when the table has no page.
  std::optional<ServedAsset> serve(std::string_view url_path) const;

 private:
  std::unordered_map<std::string, const EmbeddedFile*> index_;
};

// "%41" -> "A". Malformed escapes stay as they are; a decoded NUL makes the
// whole path unusable (nothing is returned).
std::optional<std::string> percent_decode(std::string_view text);

// Content type for a key by its extension; "application/octet-stream" otherwise.
std::string content_type_for(std::string_view key);

// Decompresses one brotli stream of known size; throws velmor::Error on a bad stream.
std::string brotli_decompress(const unsigned char* data, std::size_t size,
                              std::size_t original_size);

}  // namespace velmor::shell
