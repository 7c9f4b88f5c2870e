/*
 * Carries one search row from SQLite to the interface. search_item_from_row reads the columns by
 * position into a SearchItem, and to_json writes that record out under camelCase keys in the same
 * order.
 */
#include "search/search_item.h"

#include "util/json.h"

namespace velmor::search {

SearchItem search_item_from_row(const sqlite::Statement& row) {
  SearchItem item;
  // Positions 0 to 14 must match the SELECT lists that feed this. Columns after 14 are ignored, so
  // a statement may carry extra sort columns at its end.
  item.id = row.get_int64(0);
  item.item_type = row.get_text(1);
  item.volume_uuid = row.get_text(2);
  item.volume_name = row.get_text(3);
  item.volume_label = row.get_opt_text(4);
  item.volume_status = row.get_text(5);
  item.volume_root_path = row.get_text(6);
  item.relative_path = row.get_text(7);
  item.folder_relative_path = row.get_text(8);
  item.name = row.get_text(9);
  item.extension = row.get_text(10);
  item.size_bytes = row.get_int64(11);
  item.created_at = row.get_opt_int64(12);
  item.modified_at = row.get_opt_int64(13);
  item.is_present = row.get_int64(14) == 1;
  return item;
}

nlohmann::ordered_json to_json(const SearchItem& item) {
  nlohmann::ordered_json j;
  j["id"] = item.id;
  j["itemType"] = item.item_type;
  j["volumeUuid"] = item.volume_uuid;
  j["volumeName"] = item.volume_name;
  // The key is written even when the item has no label; the two times below work alike.
  j["volumeLabel"] = util::json_or_null(item.volume_label);
  j["volumeStatus"] = item.volume_status;
  j["volumeRootPath"] = item.volume_root_path;
  j["relativePath"] = item.relative_path;
  j["folderRelativePath"] = item.folder_relative_path;
  j["name"] = item.name;
  j["extension"] = item.extension;
  j["sizeBytes"] = item.size_bytes;
  j["createdAt"] = util::json_or_null(item.created_at);
  j["modifiedAt"] = util::json_or_null(item.modified_at);
  j["isPresent"] = item.is_present;
  return j;
}

}  // namespace velmor::search
