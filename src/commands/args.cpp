/*
 * Checks loosely typed JSON arguments against a declared shape and turns them into values of known
 * kinds. read_record matches an object's keys or an array's positions to the fields of the shape
 * and passes each value to read_value, which checks its kind and calls itself for the elements of
 * a list. The first problem ends the reading with a ReadError, whose text comes from
 * describe_value for what was found and from expectation for what was wanted. Nothing is converted
 * between kinds: the text "5" is no integer, and neither is 5.0.
 */
#include "commands/args.h"

#include <limits>

#include <fmt/format.h>

namespace velmor::commands {

namespace {

const char* expectation(Kind kind) {
  switch (kind) {
    case Kind::kText:
      return "a string";
    case Kind::kInteger:
      return "i64";
    case Kind::kU32:
      return "u32";
    case Kind::kU64:
      return "u64";
    case Kind::kBoolean:
      return "a boolean";
    case Kind::kTextList:
    case Kind::kIntegerList:
      return "a sequence";
  }
  // Reached only by a value outside the enumeration; every named kind returns above.
  return "";
}

// For a value of the wrong JSON type; value_error is for the right type with a number out of
// range. Both always throw, and noreturn lets the callers end without a return after them.
[[noreturn]] void type_error(const Json& value, const std::string& expected) {
  throw ReadError(fmt::format("invalid type: {}, expected {}", describe_value(value), expected));
}

[[noreturn]] void value_error(const Json& value, const char* expected) {
  throw ReadError(fmt::format("invalid value: {}, expected {}", describe_value(value), expected));
}

std::string escape_debug(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Keeps a whole number recognizable as floating point: 3.0 is formatted as "3" and gets ".0"
// added. Text that already has a point or an exponent stays, and the "n" in the search does the
// same for "nan" and "inf".
std::string float_text(double d) {
  std::string s = fmt::format("{}", d);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// The unsigned test must come first, because is_number_integer is also true for unsigned numbers.
// For kU32, 4294967296 is a value error, while 5.0 or "5" is a type error.
Json read_unsigned(const Json& value, Kind kind, std::uint64_t max) {
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > max) value_error(value, expectation(kind));
    return u;
  }
  if (value.is_number_integer()) {
    auto i = value.get<std::int64_t>();
    // The sign is tested before the cast, which would turn -1 into the largest 64-bit number.
    if (i < 0 || static_cast<std::uint64_t>(i) > max) value_error(value, expectation(kind));
    return static_cast<std::uint64_t>(i);
  }
  type_error(value, expectation(kind));
}

}  // namespace

std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case Json::value_t::string:
      return "string " + escape_debug(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "bytes";
  }
}

Json read_value(const Json& value, Kind kind) {
  switch (kind) {
    case Kind::kText:
      if (!value.is_string()) type_error(value, expectation(kind));
      return value;
    case Kind::kBoolean:
      if (!value.is_boolean()) type_error(value, expectation(kind));
      return value;
    case Kind::kInteger:
      if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
      }
      if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          value_error(value, expectation(kind));
        }
        // The JSON parser stores numbers without a minus sign as unsigned. They are changed to
        // signed here, so a caller sees one type for this kind whatever the sign.
        return static_cast<std::int64_t>(u);
      }
      type_error(value, expectation(kind));
    case Kind::kU32:
      return read_unsigned(value, kind, std::numeric_limits<std::uint32_t>::max());
    case Kind::kU64:
      return read_unsigned(value, kind, std::numeric_limits<std::uint64_t>::max());
    case Kind::kTextList:
    case Kind::kIntegerList: {
      if (!value.is_array()) type_error(value, expectation(kind));
      Json out = Json::array();
      // The first bad element ends the whole list. The message describes that element but not its
      // position.
      const Kind element = kind == Kind::kTextList ? Kind::kText : Kind::kInteger;
      for (const auto& item : value) out.push_back(read_value(item, element));
      return out;
    }
  }
  return value;
}

// The result has one slot for each field, in the order of the shape. An optional field that is
// absent from an object or is null keeps its slot as first made. Null for a required field is
// passed on and fails as a wrong type.
RecordValues read_record(const Json& value, const RecordShape& shape) {
  RecordValues values(shape.fields.size());
  auto read_field = [&](std::size_t i, const Json& v) {
    const FieldShape& field = shape.fields[i];
    if (v.is_null() && !field.required) return;
    values[i] = read_value(v, field.kind);
  };
  if (value.is_object()) {
    // A key counts as present even if its value is null. Missing fields are looked for only after
    // all keys were read, so a bad value is reported before a missing field.
    std::vector<bool> present(shape.fields.size(), false);
    // The object keeps its keys sorted by bytes, the order fields are read in.
    for (const auto& [key, v] : value.items()) {
      // A key that matches no field is ignored without an error.
      for (std::size_t i = 0; i < shape.fields.size(); ++i) {
        if (key == shape.fields[i].key) {
          read_field(i, v);
          present[i] = true;
          break;
        }
      }
    }
    for (std::size_t i = 0; i < shape.fields.size(); ++i) {
      if (shape.fields[i].required && !present[i]) {
        throw ReadError(fmt::format("missing field `{}`", shape.fields[i].key));
      }
    }
    return values;
  }
  if (value.is_array()) {
    const std::size_t n = shape.fields.size();
    // An array is read by position and must have a place for every field, optional ones too, where
    // null can stand for no value. For three fields, [1] reads the first and then fails with
    // "invalid length 1".
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= value.size()) {
        throw ReadError(fmt::format("invalid length {}, expected struct {} with {} element{}",
                                    value.size(), shape.name, n, n == 1 ? "" : "s"));
      }
      read_field(i, value[i]);
    }
    // Too many elements are found only after all fields were read, so a wrong type in one of them
    // is reported first.
    if (value.size() > n) {
      throw ReadError(
          fmt::format("invalid length {}, expected fewer elements in array", value.size()));
    }
    return values;
  }
  type_error(value, std::string("struct ") + shape.name);
}

}  // namespace velmor::commands
