/*
 * Builds one SQL statement that joins a tag's links to file rows and to folder rows, merges both
 * with UNION ALL, then sorts and pages the merged set. The listing call binds tag, limit and
 * offset as ?1 to ?3 and turns each row into a search item. The outer select and both branches
 * share one column order, so a change to one must be made in all three.
 */
#include "organize/tag_items.h"

#include <algorithm>
#include <string>

namespace velmor::organize {
namespace {

constexpr const char* kColumns =
    "SELECT id, item_type, volume_uuid, volume_name, volume_label, volume_status, "
    "volume_root_path, "
    "relative_path, folder_relative_path, name, extension, size_bytes, created_at, modified_at, "
    "is_present FROM (";

// A link whose file row is gone drops out through the inner join, while a file without a folder
// row stays and reports '.'.
constexpr const char* kFileBranch =
    "SELECT f.id AS id, 'file' AS item_type, v.uuid AS volume_uuid, v.name AS volume_name, "
    "v.label AS volume_label, v.status AS volume_status, v.root_path AS volume_root_path, "
    "f.relative_path AS relative_path, COALESCE(fo.relative_path, '.') AS folder_relative_path, "
    "f.name AS name, f.extension AS extension, f.size_bytes AS size_bytes, "
    "f.created_at_fs AS created_at, f.modified_at AS modified_at, f.is_present AS is_present "
    "FROM item_tags it JOIN files f ON it.entity_type = 'file' AND it.entity_id = f.id "
    "LEFT JOIN folders fo ON fo.id = f.folder_id JOIN volumes v ON v.id = f.volume_id "
    "WHERE it.tag_id = ?1";

// Folder times are stored as text; strftime turns them into Unix seconds so they sort among the
// files' integers.
constexpr const char* kFolderBranch =
    " UNION ALL "
    "SELECT fo.id, 'folder', v.uuid, v.name, v.label, v.status, v.root_path, fo.relative_path, "
    "COALESCE(fo.parent_relative_path, '.'), fo.name, '', 0, "
    "CAST(strftime('%s', fo.created_at) AS INTEGER), CAST(strftime('%s', fo.updated_at) AS "
    "INTEGER), "
    "fo.is_present "
    "FROM item_tags it JOIN folders fo ON it.entity_type = 'folder' AND it.entity_id = fo.id "
    "JOIN volumes v ON v.id = fo.volume_id WHERE it.tag_id = ?1";

// Item type and id after the time, so equal times never reorder between pages.
constexpr const char* kOrderAndPage =
    ") items ORDER BY items.modified_at DESC, items.item_type ASC, items.id ASC LIMIT ?2 OFFSET ?3";

std::string build_sql(bool include_missing) {
  std::string sql = kColumns;
  sql += kFileBranch;
  // Goes in before the folder branch, while the text still ends in the WHERE that knows alias f.
  if (!include_missing) sql += " AND f.is_present = 1";
  sql += kFolderBranch;
  if (!include_missing) sql += " AND fo.is_present = 1";
  // SQLite ranks NULL lowest, so descending order puts items without a time last.
  sql += kOrderAndPage;
  return sql;
}

}  // namespace

std::vector<search::SearchItem> db_list_tag_items(const db::Catalog& catalog,
                                                  const TagItemsRequest& request) {
  auto conn = db::open_catalog_connection(catalog);
  // A limit of 0 becomes 1 and 5000 becomes 1000.
  std::uint32_t limit = std::clamp(request.limit.value_or(kTagItemsDefaultLimit), std::uint32_t{1},
                                   kTagItemsMaxLimit);
  std::uint32_t offset = request.offset.value_or(0);

  auto stmt = conn.prepare(build_sql(request.include_missing.value_or(false)));
  stmt.bind_all(request.tag_id, limit, offset);
  std::vector<search::SearchItem> items;
  while (stmt.step()) {
    items.push_back(search::search_item_from_row(stmt));
  }
  return items;
}

}  // namespace velmor::organize
