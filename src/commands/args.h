// Reading command arguments out of the interface's JSON: plain keys of the
// payload and the request records under `request`, in object or positional
// form, with the exact error texts the interface shows. Pure functions on
// JSON values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/error.h"

namespace velmor::commands {

using Json = nlohmann::json;

enum class Kind { kText, kInteger, kU32, kU64, kBoolean, kTextList, kIntegerList };

// A value that did not convert; what() is the reader's text, e.g.
// "invalid type: string \"5\", expected i64".
class ReadError : public Error {
 public:
  using Error::Error;
};

// "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"x\"", "sequence", "map".
std::string describe_value(const Json& value);

// Converts value to kind; the result holds an int64 for kInteger, a uint64 for
// kU32/kU64, a string, a bool or an array of those. Throws ReadError.
Json read_value(const Json& value, Kind kind);

struct FieldShape {
  const char* key;
  Kind kind;
  bool required;
};

struct RecordShape {
  const char* name;
  std::vector<FieldShape> fields;
};

// One value per field, in position order; absent for a missing or null
// optional field. Commands bind the values by name (record_binding.h). Throws ReadError with the
// record reader's texts.
using RecordValues = std::vector<std::optional<Json>>;
RecordValues read_record(const Json& value, const RecordShape& shape);

}  // namespace velmor::commands
