// Small helpers for the JSON encoders of the search records: optional values
// become null. Any thread.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace velmor::search {

template <typename T>
nlohmann::ordered_json json_or_null(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

}  // namespace velmor::search
