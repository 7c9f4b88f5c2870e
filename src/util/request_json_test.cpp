/*
 * Checks the two refusals made on top of plain JSON parsing: nesting beyond the limit and repeated
 * keys. Each table pairs a request with its expected outcome, and accepted neighbours of the
 * refused inputs show that the rules do not reach too far.
 */
#include "util/request_json.h"

#include <gtest/gtest.h>

#include <string>

#include "util/error.h"

namespace velmor::util {
namespace {

// Wraps inner in the given number of brackets: nested(2, '[', ']') gives "[[1]]".
std::string nested(int levels, char open, char close, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(levels), open) + inner +
         std::string(static_cast<std::size_t>(levels), close);
}

TEST(RequestJson, NestingIsBoundedBeforeAnythingIsBuilt) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The enclosing object is a level too, so 127 arrays inside it reach exactly 128, and 128 arrays
  // go one over.
  const std::string deep_args = "{\"id\":1,\"cmd\":\"x\",\"args\":" + nested(127, '[', ']') + "}";
  const std::string too_deep_args =
      "{\"id\":1,\"cmd\":\"x\",\"args\":" + nested(128, '[', ']') + "}";
  // In the last case the escaped quote must not end the string, or the 500 braces after it would
  // count as levels. The 100000-level text is refused as soon as the count passes 128.
  const std::vector<Case> cases = {
      {nested(128, '[', ']'), true},
      {nested(129, '[', ']'), false},
      {deep_args, true},
      {too_deep_args, false},
      {"{\"id\":" + nested(100000, '[', ']') + "}", false},
      // Brackets inside strings, escaped quotes included, are text.
      {"{\"q\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}", true},
  };
  for (const auto& c : cases) {
    if (c.ok) {
      EXPECT_NO_THROW(parse_request_json(c.text)) << c.text.substr(0, 40);
    } else {
      // Only Error is caught, so a parser error in its place would escape and fail the test;
      // comparing the text shows that the depth rule was the one that refused.
      try {
        parse_request_json(c.text);
        ADD_FAILURE() << c.text.substr(0, 40);
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Request is nested deeper than 128 levels");
      }
    }
  }
  // Both texts stay within the limit, so they get past the depth count and the parser refuses
  // them: one ends too early, the other closes a bracket that was never opened.
  EXPECT_THROW(parse_request_json("{\"a\":"), nlohmann::json::parse_error);
  EXPECT_THROW(parse_request_json("[]]"), nlohmann::json::parse_error);
}

// The last of two values would win unseen: {"cmd":"list_tags",
// "cmd":"reset_catalog_data"} must not reset the catalog.
TEST(RequestJson, RepeatedKeysAreRefusedAtEveryLevel) {
  struct Case {
    const char* text;
    const char* message;  // "" when the request reads
  };
  const Case cases[] = {
      {R"({"id":1,"cmd":"list_tags","cmd":"reset_catalog_data"})",
       R"(Request repeats the key "cmd")"},
      {R"({"id":1,"id":1,"cmd":"x"})", R"(Request repeats the key "id")"},
      {R"({"cmd":"x","args":{"volumeUuid":"a","volumeUuid":"b"}})",
       R"(Request repeats the key "volumeUuid")"},
      {R"({"cmd":"x","args":{"request":{"filePaths":[],"filePaths":["/x"]}}})",
       R"(Request repeats the key "filePaths")"},
      {R"({"cmd":"x","args":[{"a":1},{"b":1,"b":2}]})", R"(Request repeats the key "b")"},
      {R"({"cmd":"x","args":{"qu":1,"qu":2}})", R"(Request repeats the key "qu")"},
      // The same key in sibling or nested objects is no repeat.
      {R"({"cmd":"x","args":[{"a":1},{"a":2}],"a":{"a":{"a":3}}})", ""},
      {R"({"cmd":"x","Cmd":"y"})", ""},
  };
  for (const auto& c : cases) {
    try {
      const nlohmann::json parsed = parse_request_json(c.text);
      // Reached only when the request reads, so a case that expects a refusal fails here.
      EXPECT_STREQ("", c.message) << c.text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace velmor::util
