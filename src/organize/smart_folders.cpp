/*
 * Stores smart folders in the smart_folders table and turns them into structs and JSON. A write
 * normalises the request, goes through one function that builds either the INSERT or the UPDATE,
 * and then reads the row back on the same connection, so callers get what was stored. Reads share
 * one column list and one row mapper that must agree on order. List columns are held as JSON text,
 * and a list that does not parse is replaced by a default instead of failing the read.
 */
#include "organize/smart_folders.h"

#include <fmt/format.h>

#include "organize/smart_folder_criteria.h"
#include "util/json.h"
#include "util/sqlite_row.h"
#include "util/time.h"

namespace velmor::organize {
namespace {

using util::now_rfc3339;

// The order is a contract with map_smart_folder_row, which reads by position from 0 (id) to 20
// (updated_at). A column added in the middle shifts each index after it. Callers append their own
// WHERE or ORDER BY, starting with a space.
constexpr const char* kSelectColumns =
    "SELECT id, name, color, query, volume_uuid, tag_ids_json, extensions_json, min_size_bytes, "
    "max_size_bytes, modified_after, modified_before, modified_within_amount, "
    "modified_within_unit, "
    "include_missing, item_types_json, sort_by, sort_direction, folder_paths_json, "
    "include_tagged_folder_descendants, created_at, updated_at FROM smart_folders";

// The stored list, or nothing when the text is not a JSON array of T (any
// element of another type, or an integer beyond int64, included).
template <typename T>
std::optional<std::vector<T>> parse_json_list(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The false argument turns off exceptions, so bad syntax comes back as a discarded value and is
  // handled like any other unusable text.
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<T> out;
  out.reserve(parsed.size());
  for (const auto& element : parsed) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (!element.is_string()) return std::nullopt;
      out.push_back(element.get<std::string>());
    } else {
      // The parser keeps non-negative integers as unsigned, and is_number_integer is true for
      // those too, so this branch takes only negatives such as -4. The next one takes 5 but
      // refuses 9223372036854775808, one past INT64_MAX, which the cast could not represent.
      if (element.is_number_integer() && !element.is_number_unsigned()) {
        out.push_back(element.get<std::int64_t>());
      } else if (element.is_number_unsigned() &&
                 element.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
        out.push_back(static_cast<std::int64_t>(element.get<std::uint64_t>()));
      } else {
        // One bad element discards the whole list: [1,"2"] gives nothing, not [1].
        return std::nullopt;
      }
    }
  }
  return out;
}

Error smart_folder_not_found(std::int64_t id) {
  return Error(fmt::format("Smart Folder {} not found", id));
}

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the key order of the
// output.
nlohmann::ordered_json to_json(const SmartFolder& f) {
  nlohmann::ordered_json j;
  j["id"] = f.id;
  j["name"] = f.name;
  j["color"] = util::json_or_null(f.color);
  j["query"] = f.query;
  j["volumeUuid"] = util::json_or_null(f.volume_uuid);
  j["tagIds"] = f.tag_ids;
  j["extensions"] = f.extensions;
  j["minSizeBytes"] = util::json_or_null(f.min_size_bytes);
  j["maxSizeBytes"] = util::json_or_null(f.max_size_bytes);
  j["modifiedAfter"] = util::json_or_null(f.modified_after);
  j["modifiedBefore"] = util::json_or_null(f.modified_before);
  j["modifiedWithinAmount"] = util::json_or_null(f.modified_within_amount);
  j["modifiedWithinUnit"] = util::json_or_null(f.modified_within_unit);
  j["includeMissing"] = f.include_missing;
  j["itemTypes"] = f.item_types;
  j["sortBy"] = f.sort_by;
  j["sortDirection"] = f.sort_direction;
  j["folderPaths"] = f.folder_paths;
  j["includeTaggedFolderDescendants"] = f.include_tagged_folder_descendants;
  j["createdAt"] = f.created_at;
  j["updatedAt"] = f.updated_at;
  return j;
}

SmartFolder map_smart_folder_row(const sqlite::Statement& row) {
  SmartFolder f;
  f.id = sqlite::non_null_int64(row, 0);
  f.name = sqlite::non_null_text(row, 1);
  f.color = row.get_opt_text(2);
  f.query = sqlite::non_null_text(row, 3);
  f.volume_uuid = row.get_opt_text(4);
  f.tag_ids =
      parse_json_list<std::int64_t>(row.get_opt_text(5)).value_or(std::vector<std::int64_t>{});
  f.extensions =
      parse_json_list<std::string>(row.get_opt_text(6)).value_or(std::vector<std::string>{});
  f.min_size_bytes = row.get_opt_int64(7);
  f.max_size_bytes = row.get_opt_int64(8);
  f.modified_after = row.get_opt_text(9);
  f.modified_before = row.get_opt_text(10);
  f.modified_within_amount = row.get_opt_int64(11);
  f.modified_within_unit = row.get_opt_text(12);
  // Only a stored 1 reads as true; 2 would read as false.
  f.include_missing = sqlite::non_null_int64(row, 13) == 1;
  // The fallback here is both item types, not an empty list. A stored [] does parse, so it stays
  // empty.
  f.item_types = parse_json_list<std::string>(row.get_opt_text(14))
                     .value_or(std::vector<std::string>{"file", "folder"});
  f.sort_by = sqlite::non_null_text(row, 15);
  f.sort_direction = sqlite::non_null_text(row, 16);
  f.folder_paths =
      parse_json_list<std::string>(row.get_opt_text(17)).value_or(std::vector<std::string>{});
  f.include_tagged_folder_descendants = sqlite::non_null_int64(row, 18) == 1;
  f.created_at = sqlite::non_null_text(row, 19);
  f.updated_at = sqlite::non_null_text(row, 20);
  return f;
}

std::vector<SmartFolder> db_list_smart_folders(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  // The id settles the order of names that differ only in case, such as "Photos" and "photos".
  auto stmt = conn.cached(std::string(kSelectColumns) + " ORDER BY LOWER(name) ASC, id ASC");
  std::vector<SmartFolder> folders;
  while (stmt->step()) folders.push_back(map_smart_folder_row(*stmt));
  return folders;
}

std::optional<SmartFolder> db_get_smart_folder(sqlite::Connection& conn, std::int64_t id) {
  auto stmt = conn.cached(std::string(kSelectColumns) + " WHERE id = ?1");
  stmt->bind(1, id);
  if (!stmt->step()) return std::nullopt;
  return map_smart_folder_row(*stmt);
}

// Visits the definition twice: first to collect column names and numbered placeholders, then to
// bind the values. Both visits must yield the columns in the same order, or values land in the
// wrong columns.
std::optional<std::int64_t> db_write_smart_folder_row(sqlite::Connection& conn,
                                                      const SmartFolderDefinition& definition,
                                                      const std::string& now,
                                                      std::optional<std::int64_t> id) {
  std::string columns, values, sets;
  int count = 0;
  visit_definition_columns(definition, [&](const char* column, const auto&) {
    const std::string param = "?" + std::to_string(++count);
    columns += fmt::format("{}, ", column);
    values += param + ", ";
    sets += fmt::format("{} = {}, ", column, param);
  });
  // The parameters after the definition are now and then the id. With 3 columns they would be ?4
  // and ?5; an INSERT uses ?4 for both timestamps and has no ?5.
  const std::string now_param = "?" + std::to_string(count + 1);
  auto stmt = conn.cached(
      id ? fmt::format("UPDATE smart_folders SET {}updated_at = {} WHERE id = ?{}", sets, now_param,
                       count + 2)
         : fmt::format("INSERT INTO smart_folders ({}created_at, updated_at) VALUES ({}{}, {})",
                       columns, values, now_param, now_param));
  int index = 0;
  visit_definition_columns(definition,
                           [&](const char*, const auto& value) { stmt->bind(++index, value); });
  stmt->bind(count + 1, now);
  if (!id) {
    stmt->execute();
    return conn.last_insert_rowid();
  }
  stmt->bind(count + 2, *id);
  // No changed row means the id does not exist, which the caller turns into its own error.
  if (stmt->execute() == 0) return std::nullopt;
  return id;
}

SmartFolder db_create_smart_folder(const db::Catalog& catalog,
                                   const CreateSmartFolderRequest& request,
                                   const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  const std::string now = now_rfc3339(clock);
  // Dereferencing is valid because the write returns an empty result only when it was given an id.
  const std::int64_t id =
      *db_write_smart_folder_row(conn, normalize_smart_folder_input(request), now, std::nullopt);
  auto folder = db_get_smart_folder(conn, id);
  if (!folder) throw smart_folder_not_found(id);
  return *folder;
}

SmartFolder db_update_smart_folder(const db::Catalog& catalog,
                                   const UpdateSmartFolderRequest& request,
                                   const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  const std::string now = now_rfc3339(clock);
  // Normalising comes before the write, so an invalid name is reported even when the id is unknown
  // too.
  const SmartFolderDefinition def = normalize_smart_folder_input(request);
  if (!db_write_smart_folder_row(conn, def, now, request.id)) {
    throw smart_folder_not_found(request.id);
  }
  auto folder = db_get_smart_folder(conn, request.id);
  if (!folder) throw smart_folder_not_found(request.id);
  return *folder;
}

bool db_delete_smart_folder(const db::Catalog& catalog, std::int64_t id) {
  auto conn = db::open_catalog_connection(catalog);
  return conn.execute("DELETE FROM smart_folders WHERE id = ?1", id) > 0;
}

}  // namespace velmor::organize
