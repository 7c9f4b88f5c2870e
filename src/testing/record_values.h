// Test helper: positional access to the values read_record returns, so the
// reader's tests can look at a field by its place. For tests only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/args.h"

namespace velmor::commands {

// For a field that must hold a value: an empty slot is not checked for here, so a field that may
// be absent needs opt_text_at.
inline std::string text_at(const RecordValues& v, std::size_t i) {
  return v.at(i)->get<std::string>();
}

// An empty slot gives nullopt, which stays distinct from an empty string that was given.
inline std::optional<std::string> opt_text_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<std::string>();
}

inline std::int64_t int_at(const RecordValues& v, std::size_t i) {
  return v.at(i)->get<std::int64_t>();
}

inline std::optional<std::int64_t> opt_int_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<std::int64_t>();
}

// Reads 64 bits and then narrows, so the value must be at most 4294967295; 4294967296 would come
// out as 0.
inline std::optional<std::uint32_t> opt_u32_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return static_cast<std::uint32_t>(v[i]->get<std::uint64_t>());
}

inline std::optional<std::uint64_t> opt_u64_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<std::uint64_t>();
}

// Check has_value before the flag itself: nullopt means absent, not false.
inline std::optional<bool> opt_bool_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<bool>();
}

// Converts the whole list at once; the slot must be filled, as for text_at.
inline std::vector<std::string> texts_at(const RecordValues& v, std::size_t i) {
  return v.at(i)->get<std::vector<std::string>>();
}

// nullopt means the list is absent, while a list given as empty comes back as an empty vector.
inline std::optional<std::vector<std::string>> opt_texts_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<std::vector<std::string>>();
}

inline std::optional<std::vector<std::int64_t>> opt_ints_at(const RecordValues& v, std::size_t i) {
  if (!v.at(i)) return std::nullopt;
  return v[i]->get<std::vector<std::int64_t>>();
}

}  // namespace velmor::commands
