// Strict reads of catalog columns for the export: a column must hold the
// storage class its record field needs (NULL only for optional fields), so a
// damaged row fails the export instead of being written as a made-up value.
// Internal to src/packages; on the export's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/sqlite.h"

namespace velmor::packages::detail {

std::string text_column(const sqlite::Statement& stmt, int col);
std::optional<std::string> opt_text_column(const sqlite::Statement& stmt, int col);
std::int64_t int_column(const sqlite::Statement& stmt, int col);
std::optional<std::int64_t> opt_int_column(const sqlite::Statement& stmt, int col);

}  // namespace velmor::packages::detail
