/*
 * Checks path resolution, percent-decoding, content types and decompression. The path and serving
 * tests run against a small table whose files are compressed on the spot, a few tests call the
 * free functions directly, and the last two read the tables built into the program. The fixture
 * owns the keys and streams and lives in a function-local static, so tables made from it can hold
 * pointers into it.
 */
#include "shell/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "util/error.h"

namespace velmor::shell {
namespace {

// A small table of real brotli streams, as the build step makes them.
class Fixture {
 public:
  explicit Fixture(std::vector<std::pair<std::string, std::string>> files) {
    for (auto& [key, body] : files) {
      std::string packed(BrotliEncoderMaxCompressedSize(body.size()) + 16, '\0');
      // In and out: the buffer's capacity on entry, the compressed length afterwards, to which
      // packed is then cut.
      size_t size = packed.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                            reinterpret_cast<const uint8_t*>(body.data()), &size,
                            reinterpret_cast<uint8_t*>(packed.data()));
      packed.resize(size);
      keys_.push_back(key);
      streams_.push_back(packed);
      entries_.push_back({keys_.back().c_str(),
                          reinterpret_cast<const unsigned char*>(streams_.back().data()),
                          streams_.back().size(), body.size()});
    }
  }
  // The table points into entries_, so it must not outlive this fixture.
  AssetTable table() const { return AssetTable(entries_); }

 private:
  // Deques, because push_back leaves the addresses of existing elements alone. A vector moves its
  // strings when it grows, and short strings keep their characters inside the object, so the
  // pointers in entries_ would dangle.
  std::deque<std::string> keys_, streams_;
  std::vector<EmbeddedFile> entries_;
};

const Fixture& fixture() {
  static const Fixture f({{"/index.html", "<!doctype html><title>Velmor</title>"},
                          {"/assets/add-volume--uFE2x1H.js", "export {}"},
                          {"/about.html", "about"},
                          {"/docs/index.html", "docs"},
                          {"/a b.txt", "spaced"},
                          {"/font/Display-Bold.ttf", std::string("\0\1\0\0ttf", 7)}});
  return f;
}

TEST(AssetTable, ResolvesExactKeysAndFallbacks) {
  const AssetTable t = fixture().table();
  // Unknown paths such as "/search" get the page rather than a failure; "/docs/" loses its slash,
  // misses "/docs" and "/docs.html", and lands on "/docs/index.html".
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"/index.html", "/index.html"},
      {"/assets/add-volume--uFE2x1H.js", "/assets/add-volume--uFE2x1H.js"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/search", "/index.html"},
      {"/icons/icon-192x192.png", "/index.html"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"about", "/about.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.resolve(c.path), c.key) << c.path;
}

TEST(AssetTable, PercentDecodingNeverLeavesTheTable) {
  const AssetTable t = fixture().table();
  EXPECT_EQ(t.resolve("/a%20b.txt"), "/a b.txt");
  EXPECT_EQ(t.resolve("/%61bout"), "/about.html");
  // "/%2e%2e/" decodes to "/../", which is compared as plain text with the keys and matches none.
  // "%00" makes decoding fail, and "%zz" stays literal; these routes all end at the page.
  for (const char* path : {"/%2e%2e/%2e%2e/etc/passwd", "/../../etc/passwd", "/index.html%00.js",
                           "/%00", "/%zz", "/%", "/%4", "//etc/passwd"}) {
    EXPECT_EQ(t.resolve(path), "/index.html") << path;
  }
}

TEST(AssetTable, ServesDecompressedBytesWithTheirType) {
  const AssetTable t = fixture().table();
  auto page = t.serve("/search");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html><title>Velmor</title>");
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  auto font = t.serve("/font/Display-Bold.ttf");
  ASSERT_TRUE(font);
  // The length 7 is spelled out because the bytes hold NULs; without it the string would stop at
  // the first one and be empty.
  EXPECT_EQ(font->body, std::string("\0\1\0\0ttf", 7));
  EXPECT_EQ(font->content_type, "font/ttf");
  EXPECT_EQ(t.serve("/assets/add-volume--uFE2x1H.js")->content_type,
            "text/javascript; charset=utf-8");
  EXPECT_FALSE(t.lookup("/missing"));
}

TEST(AssetTable, PercentDecodeKeepsMalformedEscapesAndRefusesNul) {
  EXPECT_EQ(percent_decode("%41%42c"), "ABc");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%g1"), "%g1");
  EXPECT_FALSE(percent_decode("a%00b"));
}

TEST(AssetTable, BadStreamIsAnError) {
  const unsigned char junk[] = {0xff, 0xfe, 0x00, 0x12};
  EXPECT_THROW(brotli_decompress(junk, sizeof junk, 10), Error);
}

TEST(AssetTable, EmbeddedTablesDecompressWhole) {
  const AssetTable& ui = AssetTable::ui();
  ASSERT_TRUE(ui.contains("/index.html"));
  // Walks the source array rather than the map, so an entry hidden behind a duplicate key shows up
  // here if its size differs.
  for (std::size_t i = 0; i < kUiAssetsCount; ++i) {
    auto body = ui.lookup(kUiAssets[i].key);
    ASSERT_TRUE(body) << kUiAssets[i].key;
    EXPECT_EQ(body->size(), kUiAssets[i].original_size) << kUiAssets[i].key;
  }
  EXPECT_TRUE(AssetTable::icons().contains("/window-icon.png"));
  EXPECT_TRUE(AssetTable::icons().contains("/tray-icon.png"));
}

TEST(AssetTable, TheInterfaceCarriesItsRootPictures) {
  const AssetTable& ui = AssetTable::ui();
  if (!ui.contains("/manifest.json")) GTEST_SKIP() << "built with the placeholder page";
  // The page's logo is the tray icon's picture; the page's icon link names the small SVG.
  EXPECT_EQ(ui.lookup("/logo.png"), AssetTable::icons().lookup("/tray-icon.png"));
  for (const char* key : {"/logo.svg", "/qorv.svg"}) {
    const std::optional<ServedAsset> svg = ui.serve(key);
    ASSERT_TRUE(svg) << key;
    EXPECT_EQ(svg->key, key);
    EXPECT_EQ(svg->content_type, "image/svg+xml");
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(svg->body.rfind("<svg ", 0), 0u) << key;
  }
}

}  // namespace
}  // namespace velmor::shell
