// Small helpers for the JSON encoders of the interface records: an absent
// optional value becomes null. Any thread.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace velmor::util {

template <typename T>
nlohmann::ordered_json json_or_null(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

}  // namespace velmor::util
