/*
 * Strict column reads: the storage class of the current row's column is checked before its value
 * is fetched, because SQLite's own accessors convert without complaint. The opt_ forms test for
 * NULL first and then hand over to their strict counterpart. A failed check ends in
 * throw_column_type, which builds its message from the statement itself.
 */
#include "util/sqlite_row.h"

#include <fmt/format.h>

namespace velmor::sqlite {
namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

// Must run before the value is read: once SQLite has converted a column, the type it reports is
// undefined.
void expect_type(const Statement& row, int col, int wanted) {
  if (sqlite3_column_type(row.raw(), col) != wanted) throw_column_type(row, col);
}

void expect_value(const Statement& row, int col) {
  if (row.is_null(col)) throw_column_type(row, col);
}

}  // namespace

void throw_column_type(const Statement& row, int col) {
  // SQLite gives null here when it runs out of memory, hence the fallback to an empty name below.
  const char* name = sqlite3_column_name(row.raw(), col);
  throw SqliteError(
      fmt::format("Invalid column type {} at index: {}, name: {}",
                  type_name(sqlite3_column_type(row.raw(), col)), col, name != nullptr ? name : ""),
      SQLITE_MISMATCH);
}

std::string text_column(const Statement& row, int col) {
  expect_type(row, col, SQLITE_TEXT);
  return row.get_text(col);
}

std::optional<std::string> opt_text_column(const Statement& row, int col) {
  if (row.is_null(col)) return std::nullopt;
  return text_column(row, col);
}

std::int64_t int_column(const Statement& row, int col) {
  expect_type(row, col, SQLITE_INTEGER);
  return row.get_int64(col);
}

std::optional<std::int64_t> opt_int_column(const Statement& row, int col) {
  if (row.is_null(col)) return std::nullopt;
  return int_column(row, col);
}

std::string non_null_text(const Statement& row, int col) {
  expect_value(row, col);
  return row.get_text(col);
}

std::int64_t non_null_int64(const Statement& row, int col) {
  expect_value(row, col);
  return row.get_int64(col);
}

}  // namespace velmor::sqlite
