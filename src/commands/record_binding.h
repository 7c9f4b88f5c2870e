// Binding request records by name: RecordFields<R> (specialised for each
// record in request_records.h) lists the record's keys in position order,
// each with the member of R it fills. The shape that read_record checks and
// the mapping into R both walk that one list, so a key added in the middle
// moves nothing out of place. The kind and the required flag of a field
// follow from its member's type (std::optional means optional). Pure
// templates; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/args.h"

namespace velmor::commands::records {

template <class R>
struct RecordFields;

namespace detail {

template <class T>
struct FieldKind;
template <>
struct FieldKind<std::string> {
  static constexpr Kind kKind = Kind::kText;
};
template <>
struct FieldKind<std::int64_t> {
  static constexpr Kind kKind = Kind::kInteger;
};
template <>
struct FieldKind<std::uint32_t> {
  static constexpr Kind kKind = Kind::kU32;
};
template <>
struct FieldKind<std::uint64_t> {
  static constexpr Kind kKind = Kind::kU64;
};
template <>
struct FieldKind<bool> {
  static constexpr Kind kKind = Kind::kBoolean;
};
template <>
struct FieldKind<std::vector<std::string>> {
  static constexpr Kind kKind = Kind::kTextList;
};
template <>
struct FieldKind<std::vector<std::int64_t>> {
  static constexpr Kind kKind = Kind::kIntegerList;
};

template <class T>
struct FieldOf {
  using Value = T;
  static constexpr bool kRequired = true;
};
template <class T>
struct FieldOf<std::optional<T>> {
  using Value = T;
  static constexpr bool kRequired = false;
};

template <class M>
void assign(M& member, const std::optional<Json>& value) {
  if constexpr (FieldOf<M>::kRequired) {
    member = value->get<M>();
  } else if (value) {
    member = value->get<typename FieldOf<M>::Value>();
  } else {
    member.reset();
  }
}

}  // namespace detail

// The shape of record R, built from its field table.
template <class R>
RecordShape shape_of() {
  RecordShape shape{RecordFields<R>::kName, {}};
  R probe{};
  RecordFields<R>::visit(probe, [&](const char* key, auto& member) {
    using M = std::remove_cvref_t<decltype(member)>;
    using F = detail::FieldOf<M>;
    shape.fields.push_back({key, detail::FieldKind<typename F::Value>::kKind, F::kRequired});
  });
  return shape;
}

// The one shape of R that the commands check against.
template <class R>
const RecordShape& record_shape() {
  static const RecordShape shape = shape_of<R>();
  return shape;
}

// R filled from values read with record_shape<R>().
template <class R>
R record_from_values(const RecordValues& values) {
  R record{};
  std::size_t i = 0;
  RecordFields<R>::visit(
      record, [&](const char*, auto& member) { detail::assign(member, values.at(i++)); });
  return record;
}

// Reads R from its JSON form (object or positional); throws ReadError.
template <class R>
R read_request(const Json& value) {
  return record_from_values<R>(read_record(value, record_shape<R>()));
}

}  // namespace velmor::commands::records
