#include "util/utf8.h"

#include <gtest/gtest.h>

namespace velmor::util {
namespace {

TEST(Utf8, DecodesAndMeasuresMaximalSubparts) {
  struct Case {
    const char* bytes;
    bool valid;
    std::size_t length;
    char32_t code_point;
  } cases[] = {
      {"a", true, 1, U'a'},
      {"\xC3\xA9", true, 2, U'\u00E9'},
      {"\xE2\x82\xAC", true, 3, U'\u20AC'},
      {"\xF0\x9F\x98\x80", true, 4, U'\U0001F600'},
      {"\xC0\xAF", false, 1, 0},          // overlong lead
      {"\xE0\x80\x80", false, 1, 0},      // overlong second byte
      {"\xED\xA0\x80", false, 1, 0},      // surrogate
      {"\xF4\x90\x80\x80", false, 1, 0},  // above U+10FFFF
      {"\xE2\x82", false, 2, 0},          // cut short
      {"\xF0\x9F\x98"
       "a",
       false, 3, 0},
      {"\xFF", false, 1, 0},
  };
  for (const auto& c : cases) {
    const Utf8Step step = decode_utf8(c.bytes, 0);
    EXPECT_EQ(step.valid, c.valid) << c.bytes;
    EXPECT_EQ(step.length, c.length) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(step.code_point, c.code_point) << c.bytes;
    }
  }
}

TEST(Utf8, ValidityAndLossyForm) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9"));
  EXPECT_EQ(first_invalid_utf8("ab\xC3\xA9\xFF"
                               "c"),
            4u);
  EXPECT_EQ(lossy_utf8("a\xF0\x9F\x98"
                       "b\xFF"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  std::string out = "x";
  append_lossy_utf8(out, "\xED\xA0\x80");
  EXPECT_EQ(out, "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velmor::util
