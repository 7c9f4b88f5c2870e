/*
 * Checks a column for NULL before each typed read, so the error is raised before SQLite converts
 * the value.
 */
#include "organize/row_values.h"

#include <fmt/format.h>

namespace velmor::organize::detail {
namespace {

void require_value(const sqlite::Statement& row, int col) {
  if (!row.is_null(col)) return;
  // SQLite may return a null name when memory runs out, so the message falls back to an empty one.
  const char* name = sqlite3_column_name(row.raw(), col);
  throw Error(
      fmt::format("Invalid column type Null at index: {}, name: {}", col, name ? name : ""));
}

}  // namespace

std::string required_text(const sqlite::Statement& row, int col) {
  require_value(row, col);
  return row.get_text(col);
}

std::int64_t required_int64(const sqlite::Statement& row, int col) {
  require_value(row, col);
  return row.get_int64(col);
}

}  // namespace velmor::organize::detail
