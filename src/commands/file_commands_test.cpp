/*
 * Checks the preview helpers directly, then sends read_preview, open_path and quick_look through
 * TestDispatch as JSON calls. The answers are compared as text: a result is its compact JSON, and
 * a refused call is "ERR " followed by the message as a JSON string. Files are made inside the
 * fixture's directory, so expected messages are built from the same paths that the requests carry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/preview.h"
#include "testing/test_dispatch.h"
#include "util/base64.h"

namespace fs = std::filesystem;

namespace velmor::commands {
namespace {

// The path is dumped as a JSON string first, so quotes and backslashes in file names survive.
// extra is pasted in as raw JSON after it and must begin with a comma: ", \"maxBytes\": 0" gives
// {"path": "...", "maxBytes": 0}.
std::string request(const fs::path& path, const char* extra = "") {
  return nlohmann::json{
      {"request",
       nlohmann::json::parse("{\"path\": " + nlohmann::json(path.string()).dump() + extra + "}")}}
      .dump();
}

// resize_file needs an existing file, so an empty one is created and closed first. Growing it
// fills with zeros, which spares the test a buffer of many megabytes.
void write_sized(const fs::path& path, std::uintmax_t size) {
  std::ofstream(path).close();
  fs::resize_file(path, size);
}

TEST(Preview, MediaTypesByExtension) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/a/photo.JPG", "image/jpeg"},
      {"scan.heif", "image/heic"},
      {"x.svg", "image/svg+xml"},
      {"clip.MoV", "video/quicktime"},
      {"s.m4a", "audio/mp4"},
      {"doc.pdf", "application/pdf"},
      {"notes.txt", "application/octet-stream"},
      {".bashrc", "application/octet-stream"},
      {"README", "application/octet-stream"},
      {"name.", "application/octet-stream"},
      {"..", "application/octet-stream"},
      {"dir.png/", "image/png"},
      {".hidden.gif", "image/gif"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type_for(c.path), c.type) << c.path;
  // Both names end in the fallback type above, so only these two lines tell an empty extension
  // from an absent one.
  EXPECT_EQ(path_extension("name."), "");
  EXPECT_EQ(path_extension(".bashrc"), std::nullopt);
}

TEST(Preview, Limits) {
  EXPECT_EQ(preview_limit(std::nullopt), 20'971'520u);
  // Zero is raised to 1; it means neither "no limit" nor "use the default".
  EXPECT_EQ(preview_limit(0), 1u);
  EXPECT_EQ(preview_limit(100'000'000), 67'108'864u);
  EXPECT_EQ(preview_limit(5), 5u);
}

TEST(Preview, Base64) {
  EXPECT_EQ(util::base64_encode(""), "");
  EXPECT_EQ(util::base64_encode("f"), "Zg==");
  EXPECT_EQ(util::base64_encode("fo"), "Zm8=");
  EXPECT_EQ(util::base64_encode("foo"), "Zm9v");
  // The explicit length keeps the trailing NUL byte in the string. The bits of FF FE 00 split into
  // 63, 63, 56 and 0, which the standard alphabet writes as "//4A".
  EXPECT_EQ(util::base64_encode(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(ReadPreviewCommand, AnswersAndRefusals) {
  TestDispatch t;
  const auto& d = t.fixture.dir();
  auto five = d.write_file("five.png", "hello");
  auto empty = d.write_file("empty.bin", "");
  d.make_dir("folder");
  auto exact = d / "exact.bin";
  // The limit is inclusive: this size is exactly the default and passes, while one byte more is
  // refused.
  write_sized(exact, 20'971'520);
  auto over = d / "over.bin";
  write_sized(over, 20'971'521);

  EXPECT_EQ(t.text("read_preview", request(five)),
            R"({"mimeType":"image/png","dataBase64":"aGVsbG8=","sizeBytes":5})");
  EXPECT_EQ(t.text("read_preview", request(empty)),
            R"({"mimeType":"application/octet-stream","dataBase64":"","sizeBytes":0})");
  EXPECT_EQ(t.text("read_preview", request(five, ", \"maxBytes\": 0")),
            "ERR \"File too large for preview (5 bytes > max 1)\"");
  EXPECT_EQ(t.text("read_preview", request(d / "missing.png")),
            "ERR \"Path not found: " + (d / "missing.png").string() + "\"");
  EXPECT_EQ(t.text("read_preview", request(d / "folder")),
            "ERR \"Path is not a file: " + (d / "folder").string() + "\"");
  // Only the start is compared, because the encoded body runs to about 28 million characters.
  EXPECT_EQ(t.text("read_preview", request(exact)).rfind("{\"mimeType\"", 0), 0u);
  EXPECT_EQ(t.text("read_preview", request(over)),
            "ERR \"File too large for preview (20971521 bytes > max 20971520)\"");
  // The requested 100000000 is cut to 67108864, still enough for this file but not for the
  // 70000000 bytes of huge.bin below.
  EXPECT_EQ(t.text("read_preview", request(over, ", \"maxBytes\": 100000000")).rfind("{", 0), 0u);
  auto huge = d / "huge.bin";
  write_sized(huge, 70'000'000);
  EXPECT_EQ(t.text("read_preview", request(huge, ", \"maxBytes\": 100000000")),
            "ERR \"File too large for preview (70000000 bytes > max 67108864)\"");
  // A negative number fails while the request record is read, before the file is looked at.
  EXPECT_EQ(t.text("read_preview", request(five, ", \"maxBytes\": -1")),
            "ERR \"invalid args `request` for command `read_preview`: invalid value: integer "
            "`-1`, expected u64\"");
}

TEST(OpenPathCommand, HandsTheExactPathToTheOpener) {
  TestDispatch t;
  // Spaces, quotes and shell characters in the name show that the opener gets the path as one
  // unchanged string.
  const auto p = t.fixture.dir().write_file("a b 'c' \"d\"; $(touch x) & y.txt", "x");
  EXPECT_EQ(t.text("open_path", request(p)), "null");
  EXPECT_EQ(t.app.opened, (std::vector<std::string>{p.string()}));
  EXPECT_EQ(t.text("open_path", request(t.fixture.dir() / "gone")),
            "ERR \"Path not found: " + (t.fixture.dir() / "gone").string() + "\"");
  // The part before the NUL names an existing file, so a lookup that stopped at the NUL would
  // wrongly succeed.
  nlohmann::json nul = {{"request", {{"path", p.string() + std::string("\0x", 2)}}}};
  auto a = t.call_json("open_path", nul);
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->text().rfind("\"Path not found: ", 0), 0u);
  // Still one entry: neither refused call reached the opener.
  EXPECT_EQ(t.app.opened.size(), 1u);
}

TEST(QuickLookCommand, AlwaysRefuses) {
  TestDispatch t;
  // The path need not exist, since the command refuses without looking it up.
  EXPECT_EQ(t.text("quick_look", R"({"request": {"path": "/nowhere"}})"),
            "ERR \"Quick Look is only available on macOS.\"");
}

}  // namespace
}  // namespace velmor::commands
