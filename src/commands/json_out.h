// Writing command results: compact JSON text in the records' key order, with
// names that are not valid UTF-8 replaced instead of failing. Helpers for
// optional values that must be written as null. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::commands {

using OutJson = nlohmann::ordered_json;

// No spaces, no line breaks; invalid UTF-8 becomes U+FFFD.
std::string dump_compact(const OutJson& value);

template <typename T>
OutJson opt_json(const std::optional<T>& value) {
  if (!value) return nullptr;
  return OutJson(*value);
}

// A list of records written with their own to_json.
template <typename T>
OutJson list_json(const std::vector<T>& items) {
  OutJson out = OutJson::array();
  for (const auto& item : items) out.push_back(to_json(item));
  return out;
}

}  // namespace velmor::commands
