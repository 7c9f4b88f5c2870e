// Checked column reads for row mappers: a column that holds the wrong storage
// class (or NULL where a value is required) fails the row with
// "Invalid column type {Type} at index: {col}, name: {name}" instead of being
// coerced. Used on the thread that owns the statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/sqlite.h"

namespace velmor::sqlite {

// Throws SqliteError (SQLITE_MISMATCH) naming the column and its actual type.
[[noreturn]] void throw_column_type(const Statement& row, int col);

// The column must be TEXT / INTEGER; the opt_ forms also take NULL.
std::string text_column(const Statement& row, int col);
std::optional<std::string> opt_text_column(const Statement& row, int col);
std::int64_t int_column(const Statement& row, int col);
std::optional<std::int64_t> opt_int_column(const Statement& row, int col);

// Any storage class but NULL, converted the way SQLite converts it.
std::string non_null_text(const Statement& row, int col);
std::int64_t non_null_int64(const Statement& row, int col);

}  // namespace velmor::sqlite
