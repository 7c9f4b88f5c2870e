/*
 * Decides by exact, case-sensitive name whether a command belongs on the write lane; a name
 * outside the fixed list gives false.
 */
#include "commands/write_lane.h"

#include <algorithm>
#include <array>

namespace velmor::commands {

bool runs_on_write_lane(std::string_view command) {
  // delete_volume_async is absent because its handler answers at once and submits the deletion to
  // the lane itself.
  static constexpr std::array kWrites = std::to_array<std::string_view>({
      "add_volume",
      "update_volume_metadata",
      "delete_volume",
      "reset_catalog_data",
      "vacuum_catalog",
      "delete_file",
      "delete_folder",
      "upsert_note",
      "create_tag",
      "update_tag",
      "delete_tag",
      "ensure_favorites_tag",
      "assign_tag_to_entity",
      "remove_tag_from_entity",
      "create_smart_folder",
      "update_smart_folder",
      "delete_smart_folder",
      "import_indexes",
  });
  return std::find(kWrites.begin(), kWrites.end(), command) != kWrites.end();
}

}  // namespace velmor::commands
