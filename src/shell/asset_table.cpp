/*
 * Answers request paths from compressed files built into the program. A table maps keys to entries
 * it does not own; serve() turns a path into a key with resolve(), then lookup() decompresses that
 * entry afresh on each call. The content type comes from the key that was chosen, not from the
 * path asked for.
 */
#include "shell/asset_table.h"

#include <brotli/decode.h>

#include "util/error.h"

namespace velmor::shell {

// Stores the addresses of the caller's entries, so the array behind the span must outlive the
// table. Keys are copied into the map; on a duplicate key emplace keeps the first entry.
AssetTable::AssetTable(std::span<const EmbeddedFile> files) {
  index_.reserve(files.size());
  for (const auto& f : files) index_.emplace(f.key, &f);
}

const AssetTable& AssetTable::ui() {
  static const AssetTable table({kUiAssets, kUiAssetsCount});
  return table;
}

const AssetTable& AssetTable::bridge() {
  static const AssetTable table({kBridgeScripts, kBridgeScriptsCount});
  return table;
}

const AssetTable& AssetTable::icons() {
  static const AssetTable table({kShellIcons, kShellIconsCount});
  return table;
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  auto it = index_.find(std::string(key));
  if (it == index_.end()) return std::nullopt;
  const EmbeddedFile& f = *it->second;
  return brotli_decompress(f.data, f.size, f.original_size);
}

std::string AssetTable::resolve(std::string_view url_path) const {
  static const std::string kPage = "/index.html";
  std::string_view raw = url_path;
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  const std::optional<std::string> decoded = percent_decode(raw);
  // A bare "/" has become empty by now, and a path with a decoded NUL has no value; both get the
  // page.
  if (!decoded || decoded->empty()) return kPage;
  // Keys are compared with a leading slash, so "about" becomes "/about" and can go on to match
  // "/about.html".
  const std::string path = (*decoded)[0] == '/' ? *decoded : "/" + *decoded;
  if (contains(path)) return path;
  if (std::string html = path + ".html"; contains(html)) return html;
  if (std::string index = path + "/index.html"; contains(index)) return index;
  return kPage;
}

std::optional<ServedAsset> AssetTable::serve(std::string_view url_path) const {
  std::string key = resolve(url_path);
  std::optional<std::string> body = lookup(key);
  if (!body) return std::nullopt;
  std::string type = content_type_for(key);
  return ServedAsset{std::move(key), std::move(type), std::move(*body)};
}

std::optional<std::string> percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie inside the text: in "%41" i + 2 is 2, below the size 3, and 4 * 16 + 1
    // gives 65, "A". In "%4" the test fails and the percent sign is copied as it stands.
    if (c == '%' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]);
      int lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
      }
    }
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

std::string content_type_for(std::string_view key) {
  struct Entry {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".wasm", "application/wasm"},
  };
  std::size_t slash = key.rfind('/');
  std::size_t dot = key.rfind('.');
  // A dot before the last slash belongs to a folder name, so "/v1.2/readme" has no extension,
  // while "/app.js.map" is matched as ".map".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string ext(key.substr(dot));
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    for (const auto& e : kTypes) {
      if (e.ext == ext) return std::string(e.type);
    }
  }
  return "application/octet-stream";
}

std::string brotli_decompress(const unsigned char* data, std::size_t size,
                              std::size_t original_size) {
  std::string out(original_size, '\0');
  // Goes in as the room in the buffer and comes back as the bytes written. A stream that ends
  // short of original_size is an error too, since the rest of the buffer would be NULs.
  std::size_t decoded = original_size;
  auto* dest = reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(size, data, &decoded, dest) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != original_size) {
    throw Error("Cannot decompress embedded file");
  }
  return out;
}

}  // namespace velmor::shell
