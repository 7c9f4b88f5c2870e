/*
 * Pins the codec to fixed pairs in both directions, then checks which irregular texts the decoder
 * accepts and which it refuses.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

#include "util/error.h"

namespace velmor::util {
namespace {

TEST(Base64, RoundTripsEveryTailLength) {
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
  }
  // Covers every byte value, including zero and those with the top bit set; 256 bytes also leave a
  // tail of one.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(base64_decode(base64_encode(all)), all);
}

TEST(Base64, SkipsLineBreaksOnly) {
  EXPECT_EQ(base64_decode("Zm9v\r\nYmFy\n"), "foobar");
  // Breaks may even split a group or its padding.
  EXPECT_EQ(base64_decode("Zm\n9vYg=\n="), "foob");
}

TEST(Base64, RefusesMalformedText) {
  // These cover missing or surplus padding, data after padding, foreign characters and leftover
  // bits that are not zero.
  for (const char* text : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm 9v", "Zm9v\t",
                           "Zm-v", "Zh==", "Zm9=", "Zg==="}) {
    EXPECT_THROW(base64_decode(text), Error) << text;
  }
}

}  // namespace
}  // namespace velmor::util
