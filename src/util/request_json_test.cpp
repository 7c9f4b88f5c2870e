#include "util/request_json.h"

#include <gtest/gtest.h>

#include <string>

#include "util/error.h"

namespace velmor::util {
namespace {

std::string nested(int levels, char open, char close, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(levels), open) + inner +
         std::string(static_cast<std::size_t>(levels), close);
}

TEST(RequestJson, NestingIsBoundedBeforeAnythingIsBuilt) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string deep_args = "{\"id\":1,\"cmd\":\"x\",\"args\":" + nested(127, '[', ']') + "}";
  const std::string too_deep_args =
      "{\"id\":1,\"cmd\":\"x\",\"args\":" + nested(128, '[', ']') + "}";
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
      try {
        parse_request_json(c.text);
        ADD_FAILURE() << c.text.substr(0, 40);
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Request is nested deeper than 128 levels");
      }
    }
  }
  EXPECT_THROW(parse_request_json("{\"a\":"), nlohmann::json::parse_error);
  EXPECT_THROW(parse_request_json("[]]"), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace velmor::util
