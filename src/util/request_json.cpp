#include "util/request_json.h"

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::util {

nlohmann::json parse_request_json(std::string_view text, int max_depth) {
  // Brackets inside strings do not count; the parser checks the rest.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth)
        throw Error(fmt::format("Request is nested deeper than {} levels", max_depth));
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return nlohmann::json::parse(text);
}

}  // namespace velmor::util
