/*
 * Reads one column of the current row after checking its storage class, because SQLite's own
 * column functions convert a mismatched value silently. The optional readers answer nullopt for
 * NULL and pass other values to the strict ones.
 */
#include "packages/row_columns.h"

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::packages::detail {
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

// Runs before the value is fetched, as SQLite leaves the reported type undefined after a
// conversion. Text in column 3, "depth", read as an integer gives "Invalid column type Text at
// index: 3, name: depth".
void expect_type(const sqlite::Statement& stmt, int col, int wanted) {
  const int type = sqlite3_column_type(stmt.raw(), col);
  if (type == wanted) return;
  const char* name = sqlite3_column_name(stmt.raw(), col);
  throw Error(fmt::format("Invalid column type {} at index: {}, name: {}", type_name(type), col,
                          name != nullptr ? name : ""));
}

}  // namespace

std::string text_column(const sqlite::Statement& stmt, int col) {
  expect_type(stmt, col, SQLITE_TEXT);
  return stmt.get_text(col);
}

std::optional<std::string> opt_text_column(const sqlite::Statement& stmt, int col) {
  if (stmt.is_null(col)) return std::nullopt;
  return text_column(stmt, col);
}

std::int64_t int_column(const sqlite::Statement& stmt, int col) {
  expect_type(stmt, col, SQLITE_INTEGER);
  return stmt.get_int64(col);
}

std::optional<std::int64_t> opt_int_column(const sqlite::Statement& stmt, int col) {
  if (stmt.is_null(col)) return std::nullopt;
  return int_column(stmt, col);
}

}  // namespace velmor::packages::detail
