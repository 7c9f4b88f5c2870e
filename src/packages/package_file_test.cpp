/*
 * Runs the writing and reading of package files against real files in a temporary folder. The
 * write tests compare the bytes on disk with serialize_index_package and count the folder's
 * entries, which shows whether a temporary file was left behind. The read tests damage one good
 * text in a single place and compare the message and its cause, which error_of hands back as a
 * value. Some tests change the current folder, the file-size limit or a signal handler, which
 * belong to the whole process, so they must not run beside others in one process.
 */
#include "packages/package_file.h"
#include "packages/package_reader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packages/package_writer.h"
#include "testing/bounded_call.h"
#include "testing/sample_packages.h"
#include "testing/temp_dir.h"
#include "util/error.h"

namespace velmor::packages {
namespace {

namespace fs = std::filesystem;
using velmor::testing::TempDir;

// A file that cannot be opened gives an empty string, not an error, so callers compare with the
// full text they expect.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts direct entries only, names with a leading dot included. That matters because the writer's
// temporary files begin with a dot.
std::size_t entries_in(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Catches only Error; another exception escapes and fails the test. When nothing is thrown, the
// "no error" text makes the caller's message comparison fail.
template <typename Fn>
Error error_of(Fn&& fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e;
  }
  return Error("no error");
}

TEST(WriteIndexPackageTest, WritesThePackageTextIntoNewFolders) {
  TempDir dir;
  const fs::path target = dir / "a/b/c.velmor";
  // The space and newline around the path are dropped when the argument is resolved, and neither a
  // nor a/b exists yet.
  write_index_package(" " + target.string() + "\n", samples::small_package());
  const std::string text = read_all(target);
  EXPECT_EQ(text, serialize_index_package(samples::small_package()));
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(entries_in(dir / "a/b"), 1u);  // no temporary file left
}

TEST(WriteIndexPackageTest, ReplacesAnExistingFileAndKeepsItsMode) {
  TempDir dir;
  const fs::path target = dir.write_file("x.velmor", "old contents that are longer than nothing");
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so the later check
  // shows that the mode was carried over to the replacement.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  IndexPackage second = samples::small_package();
  second.scope = "all";
  // Each write renames a new file over the last one, so the mode has to survive twice and the text
  // must be the second package's alone.
  write_index_package(target.string(), samples::full_package());
  write_index_package(target.string(), second);
  EXPECT_EQ(read_all(target), serialize_index_package(second));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteIndexPackageTest, WritesThroughASymbolicLink) {
  TempDir dir;
  const fs::path real = dir.write_file("real/x.velmor", "old");
  fs::create_symlink(real, dir / "link.velmor");
  write_index_package((dir / "link.velmor").string(), samples::small_package());
  // A rename onto the link's own path would have put a regular file in its place; the writer
  // resolves the link first.
  EXPECT_TRUE(fs::is_symlink(dir / "link.velmor"));
  EXPECT_EQ(read_all(real), serialize_index_package(samples::small_package()));
}

TEST(WriteIndexPackageTest, AFailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const fs::path target = dir.write_file("x.velmor", "old");
  // A file-size limit makes the write fail part-way, whoever runs the test.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards without privileges. The
  // write stops at 64 bytes, short of the full package.
  small.rlim_cur = 64;
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails with
  // EFBIG and the error can be examined.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Error e = error_of([&] { write_index_package(target.string(), samples::full_package()); });
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(e.message(), "Cannot write export file " + target.string());
  ASSERT_NE(e.cause(), nullptr);
  EXPECT_EQ(read_all(target), "old");
  // The one entry is the old file: the half-written temporary file was removed on failure.
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteIndexPackageTest, ReportsFailuresWithThePathConcerned) {
  TempDir dir;
  dir.write_file("file", "x");
  dir.make_dir("folder.velmor");
  struct Case {
    std::string argument;
    std::string message;
  };
  const std::string d = dir.path().string();
  // A regular file named as a parent fails the folder step. An existing folder, with or without a
  // trailing slash, passes that step and fails the write. The blank argument resolves to an empty
  // path, so its message ends right after "file ". In the URLs, %20 and %2E are decoded before a
  // path is named.
  const Case cases[] = {
      {d + "/file/sub/x.velmor", "Cannot create export directory " + d + "/file/sub"},
      {d + "/folder.velmor", "Cannot write export file " + d + "/folder.velmor"},
      {d + "/folder.velmor/", "Cannot write export file " + d + "/folder.velmor/"},
      {"  \n", "Cannot write export file "},
      {"file://" + d + "/file/x%20y.velmor", "Cannot create export directory " + d + "/file"},
      {"file://" + d + "/folder%2Evelmor", "Cannot write export file " + d + "/folder.velmor"},
  };
  for (const auto& c : cases) {
    const Error e = error_of([&] { write_index_package(c.argument, samples::small_package()); });
    EXPECT_EQ(e.message(), c.message) << c.argument;
    EXPECT_NE(e.cause(), nullptr) << c.argument;
  }
  // Just the file and folder made above: no failed case left anything behind.
  EXPECT_EQ(entries_in(dir.path()), 2u);
}

// A FIFO with no writer would block the reader for good and /dev/zero would
// fill memory: what is not a regular file is refused before it is read, and
// never replaced by an export.
TEST(PackageFileTest, PathsThatAreNotRegularFilesAreRefused) {
  TempDir dir;
  const fs::path fifo = dir / "pipe.velmor";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, dir / "link.velmor");
  const fs::path folder = dir.make_dir("folder.velmor");
  const std::string paths[] = {fifo.string(), (dir / "link.velmor").string(), "/dev/zero",
                               "/dev/null", folder.string()};
  for (const std::string& path : paths) {
    const std::string read = "Cannot read import file " + path;
    // A blocking open of the FIFO would hang instead of failing, hence the bounded calls.
    EXPECT_EQ(testing::bounded_message_of([&] { load_index_package(path); }), read);
    EXPECT_EQ(testing::bounded_message_of([&] { check_import_file(path); }), read);
    EXPECT_EQ(testing::bounded_message_of([&] { check_import_file("file://" + path); }), read);
  }
  // Through the link the writer finds the FIFO and refuses it, yet the message names the link,
  // since the context holds the path that was requested.
  for (const fs::path& target : {fifo, dir / "link.velmor"}) {
    EXPECT_EQ(testing::bounded_message_of(
                  [&] { write_index_package(target.string(), samples::small_package()); }),
              "Cannot write export file " + target.string());
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(dir / "link.velmor"));
  EXPECT_EQ(entries_in(dir.path()), 3u);
  // The check looks at the kind of file and not at its contents, so an empty file passes here
  // although loading it would fail to parse.
  EXPECT_NO_THROW(check_import_file(dir.write_file("empty.velmor").string()));
}

TEST(WriteIndexPackageTest, ABareNameLandsInTheCurrentFolder) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  // A bare name has an empty parent, so no folder is created, and the temporary file is made in
  // "." beside the target.
  write_index_package("bare.velmor", samples::small_package());
  fs::current_path(previous);
  EXPECT_EQ(read_all(dir / "bare.velmor"), serialize_index_package(samples::small_package()));
}

TEST(LoadIndexPackageTest, ReadsAWrittenPackageFromAFileUrl) {
  TempDir dir;
  const fs::path target = dir / "my index.velmor";
  write_index_package(target.string(), samples::full_package());
  const std::string url = "file://" + dir.path().string() + "/my%20index.velmor";
  EXPECT_EQ(load_index_package(url), samples::full_package());
}

TEST(LoadIndexPackageTest, RefusesBadFilesWithTheirMessage) {
  TempDir dir;
  const std::string good = serialize_index_package(samples::small_package());
  // Replaces the first occurrence only. If the text sought is absent, find gives npos and replace
  // throws, so a change in the writer's spacing cannot leave a case testing an undamaged file.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string contents;
    const char* message;  // {} is the path
    const char* cause;    // start of the cause's message, or ""
  };
  // The failing step decides the message. A byte order mark is valid UTF-8 and reaches the parser,
  // while the byte 0xff is stopped in the read step. 9223372036854775808 is one more than a signed
  // 64-bit integer holds. The 200 open brackets sit under an unknown key, so skipped values count
  // towards the nesting limit too.
  const Case cases[] = {
      {"format.velmor", with("\"velmor-export\"", "\"VELMOR-EXPORT\""),
       "Unsupported .velmor format in {}", ""},
      {"space.velmor", with("\"velmor-export\"", "\"velmor-export \""),
       "Unsupported .velmor format in {}", ""},
      {"version.velmor", with("\"version\": 1", "\"version\": 2"),
       "Unsupported .velmor version 2 in {}", ""},
      {"bom.velmor", "\xef\xbb\xbf" + good, "Cannot parse .velmor file {}",
       "expected value at line 1"},
      {"utf8.velmor", with("\"Summer\"", "\"Sum\xffmer\""), "Cannot read import file {}",
       "stream did not"},
      {"dup.velmor", with("\"body\": \"Summer\"", "\"body\": \"Summer\", \"body\": \"Summer\""),
       "Cannot parse .velmor file {}", "duplicate field `body`"},
      {"frac.velmor", with("\"size_bytes\": 42", "\"size_bytes\": 1.0"),
       "Cannot parse .velmor file {}", "invalid type: floating point `1.0`"},
      {"exp.velmor", with("\"size_bytes\": 42", "\"size_bytes\": 1e3"),
       "Cannot parse .velmor file {}", "invalid type: floating point `1e3`"},
      {"big.velmor", with("\"size_bytes\": 42", "\"size_bytes\": 9223372036854775808"),
       "Cannot parse .velmor file {}", "number out of range"},
      {"scan.velmor", with("\"last_seen_scan_index\": 0", "\"last_seen_scan_index\": -1"),
       "Cannot parse .velmor file {}", "invalid value: integer `-1`"},
      {"missing.velmor", with("\"scope\": \"volume\",", ""), "Cannot parse .velmor file {}",
       "missing field `scope`"},
      {"trailing.velmor", good + "\n{}", "Cannot parse .velmor file {}", "trailing characters"},
      {"deep.velmor",
       with("\"scope\": \"volume\"", "\"scope\": \"volume\", \"x\": " + std::string(200, '[')),
       "Cannot parse .velmor file {}", "recursion limit exceeded"},
      {"status.velmor", with("\"status\": \"completed\"", "\"status\": null"),
       "Cannot parse .velmor file {}", "invalid type: null, expected a string"},
      {"empty.velmor", "", "Cannot parse .velmor file {}", "EOF while parsing a value"},
  };
  for (const auto& c : cases) {
    const fs::path path = dir.write_file(c.name, c.contents);
    const Error e = error_of([&] { load_index_package(path.string()); });
    EXPECT_EQ(e.message(), fmt::format(fmt::runtime(c.message), path.string())) << c.name;
    const std::string cause = e.cause() ? e.cause()->message() : "";
    // Only the start of the cause is compared, so the rest of its text is free; an empty
    // expectation matches any cause.
    EXPECT_EQ(cause.substr(0, std::string(c.cause).size()), c.cause) << c.name << ": " << cause;
  }
  // A scan status that is text of another value reads; the catalog refuses it.
  EXPECT_NO_THROW(load_index_package(
      dir.write_file("bogus.velmor", with("\"status\": \"completed\"", "\"status\": \"bogus\""))
          .string()));
}

// A file past the size read into memory of its own: what it holds and how it
// fails are those of the same text in an ordinary buffer.
TEST(LoadIndexPackageTest, LargeFilesReadAsSmallOnes) {
  TempDir dir;
  // 65 << 20 is 68157440 bytes, above the 64 << 20 at which the file is read into a mapping.
  // Newlines are whitespace to the parser, so the package itself is unchanged.
  const std::string padding(65 << 20, '\n');
  const std::string good = serialize_index_package(samples::small_package());
  const fs::path path = dir.write_file("large.velmor", padding + good);
  EXPECT_EQ(load_index_package(path.string()), samples::small_package());

  // The closing brace is cut off and an unknown key with a wrongly closed array is added, which
  // puts the fault at the very end of the text.
  const std::string late = padding + good.substr(0, good.size() - 1) + ", \"x\": [1, 2.5}";
  dir.write_file("large.velmor", late);
  const Error e = error_of([&] { load_index_package(path.string()); });
  EXPECT_EQ(e.message(), "Cannot parse .velmor file " + path.string());
  ASSERT_TRUE(e.cause());
  // The same text parsed from an ordinary string must give the same cause, whatever the mapping
  // has already released.
  EXPECT_EQ(e.cause()->message(), error_of([&] { deserialize_index_package(late); }).message());

  // UTF-8 is checked over the whole file before parsing starts, so a bad byte after a complete
  // package is still a read error.
  dir.write_file("large.velmor", padding + good + "\xff");
  EXPECT_EQ(error_of([&] { load_index_package(path.string()); }).message(),
            "Cannot read import file " + path.string());
}

TEST(LoadIndexPackageTest, NamesTheResolvedPathOrTheArgumentAsTheStepDoes) {
  TempDir dir;
  const std::string d = dir.path().string();
  const std::string url = "file://" + d + "/no%20such.velmor";
  EXPECT_EQ(error_of([&] { load_index_package(url); }).message(),
            "Cannot read import file " + d + "/no such.velmor");
  // A folder can be opened for reading, so it is the check for a regular file that refuses it.
  EXPECT_EQ(error_of([&] { load_index_package(d); }).message(), "Cannot read import file " + d);
  dir.write_file("v2.velmor", [] {
    IndexPackage p = samples::small_package();
    p.version = 2;
    return serialize_index_package(p);
  }());
  // The leading space and the URL form must come back unchanged in the message, because the
  // version check is given the argument and not the resolved path.
  const std::string v2 = " file://" + d + "/v2.velmor";
  EXPECT_EQ(error_of([&] { load_index_package(v2); }).message(),
            "Unsupported .velmor version 2 in " + v2);
}

}  // namespace
}  // namespace velmor::packages
