// Column reads shared by the row mappers of tags and smart folders: a column
// that must hold a value fails the row when it holds NULL, instead of turning
// into an empty text or a zero. Used on the thread that owns the statement.
#pragma once

#include <cstdint>
#include <string>

#include "util/sqlite.h"

namespace velmor::organize::detail {

// Throws Error("Invalid column type Null at index: {col}, name: {name}") on NULL.
std::string required_text(const sqlite::Statement& row, int col);
std::int64_t required_int64(const sqlite::Statement& row, int col);

}  // namespace velmor::organize::detail
