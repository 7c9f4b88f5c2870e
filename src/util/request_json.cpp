#include "util/request_json.h"

#include <set>
#include <string>
#include <vector>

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
  // Keys seen so far in each object still open. The parser alone keeps a
  // repeated key's last value, so {"cmd":"a","cmd":"b"} would run "b".
  std::vector<std::set<std::string>> keys;
  const auto refuse_repeats = [&keys](int, nlohmann::json::parse_event_t event,
                                      nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      keys.emplace_back();
    } else if (event == Event::object_end) {
      keys.pop_back();
    } else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second) {
      throw Error(fmt::format("Request repeats the key {}", parsed.dump()));
    }
    return true;
  };
  return nlohmann::json::parse(text, refuse_repeats);
}

}  // namespace velmor::util
