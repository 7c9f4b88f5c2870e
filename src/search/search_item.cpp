#include "search/search_item.h"

#include "util/json.h"

namespace velmor::search {

nlohmann::ordered_json to_json(const SearchItem& item) {
  nlohmann::ordered_json j;
  j["id"] = item.id;
  j["itemType"] = item.item_type;
  j["volumeUuid"] = item.volume_uuid;
  j["volumeName"] = item.volume_name;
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
