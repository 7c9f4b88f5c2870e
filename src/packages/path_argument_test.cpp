/*
 * Runs resolve_path_argument over a table of accepted texts and a list of texts that must fail.
 * Plain text is trimmed and otherwise kept, while a local file: URL is decoded into a path.
 */
#include "packages/path_argument.h"

#include <gtest/gtest.h>

#include <string>

#include "util/error.h"

namespace velmor::packages {
namespace {

TEST(PathArgumentTest, ResolvesPlainPathsAndFileUrls) {
  struct Case {
    std::string argument;
    std::string path;
  };
  const Case cases[] = {
      {"/tmp/a.velmor", "/tmp/a.velmor"},
      {"  /tmp/a.velmor \n", "/tmp/a.velmor"},
      {"\xc2\xa0\t/tmp/a b.velmor\xe3\x80\x80\xe2\x80\xa8", "/tmp/a b.velmor"},
      {"/tmp/a\xc2\xa0", "/tmp/a"},
      {"rel/a.velmor", "rel/a.velmor"},
      {"", ""},
      {" \xc2\x85 ", ""},
      {"file:///tmp/a%20b", "/tmp/a b"},
      {"file:///tmp/caf%C3%A9.velmor", "/tmp/caf\xc3\xa9.velmor"},
      {"FILE:///tmp/x", "/tmp/x"},
      {"file://localhost/x", "/x"},
      {"file://LocalHost/x", "/x"},
      {"file:/tmp/x", "/tmp/x"},
      {"file:///tmp/./a/../b?q=1#frag", "/tmp/b"},
      {"file:///tmp/a%2Fb", "/tmp/a/b"},
      {" file:///tmp/x ", "/tmp/x"},
      // Another host is not turned into a path; the text stays as it is.
      {"file://host/x", "file://host/x"},
      {"file://192.168.1.2/share/a.velmor", "file://192.168.1.2/share/a.velmor"},
      // Percent-decoding that is not UTF-8 does not convert either.
      {"file:///tmp/%FF", "file:///tmp/%FF"},
      {"https://example.org/a.velmor", "https://example.org/a.velmor"},
      {"C:\\Users\\Ann\\a.velmor", "C:\\Users\\Ann\\a.velmor"},
  };
  for (const auto& c : cases) {
    // native() compares the exact text; comparing paths goes by element and would take "/tmp//a"
    // for "/tmp/a".
    EXPECT_EQ(resolve_path_argument(c.argument).native(), c.path) << c.argument;
  }
}

// The explicit lengths 8 and 4 keep the NUL in the string, since a constructor without a length
// stops there.
TEST(PathArgumentTest, RefusesNulBytes) {
  for (const std::string& argument :
       {std::string("/tmp/a\0b", 8), std::string("file:///tmp/a%00b"), std::string(" /x\0", 4)}) {
    try {
      resolve_path_argument(argument);
      ADD_FAILURE() << "no error for " << argument;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), "Path not found: " + argument);
    }
  }
}

}  // namespace
}  // namespace velmor::packages
