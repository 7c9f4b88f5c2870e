// delete_file and delete_folder: the item goes from its disk first and then
// from the catalog. The disk step runs only on the volume the catalog knows,
// identified again at its root, and only for a path that a catalog row names.
#include <sys/stat.h>

#include <fmt/format.h>

#include "commands/command_bodies.h"
#include "commands/disk_delete.h"
#include "db/maintenance.h"
#include "db/volume_records.h"
#include "search/removal.h"
#include "util/text.h"
#include "volumes/identify.h"

namespace velmor::commands {

namespace {

// The relative path as delete_folder receives it: white space and trailing
// "/" removed until neither is left (" . /" is the root too).
std::string trim_folder_path(const std::string& path) {
  std::string p = path;
  for (;;) {
    std::string next = util::trim_unicode(p);
    while (!next.empty() && next.back() == '/') next.pop_back();
    if (next == p) return p;
    p = std::move(next);
  }
}

// Refuses the disk step unless the disk mounted at the root is the volume.
void check_volume_identity(const volumes::VolumeServices& services,
                           const db::VolumeScanTarget& target) {
  struct stat st {};
  if (target.root_path.find('\0') != std::string::npos ||
      ::stat(target.root_path.c_str(), &st) != 0) {
    throw Error(fmt::format("Volume {} is not mounted. Expected root path {}", target.uuid,
                            target.root_path));
  }
  if (volumes::identify_volume(services, target.root_path).signature != target.signature) {
    throw Error("Volume signature mismatch. Re-add the volume to refresh mount metadata.");
  }
}

}  // namespace

void register_delete_commands(CommandRegistrar& r) {
  const volumes::VolumeServices& services = r.env().volumes;
  r.add("delete_file", [&services](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::int64_t file_id = ctx.integer("fileId");
    const auto file = search::db_get_file_location(st.catalog, file_id);
    const auto volume = search::db_get_volume_location(st.catalog, file.volume_id);
    if (volume.uuid != volume_uuid) throw Error("File does not belong to the given volume");
    check_catalog_relative_path(file.relative_path);
    check_volume_identity(services, db::get_volume_scan_target(st.catalog, volume.uuid));
    remove_beneath(volume.root_path, file.relative_path, RemoveKind::kFile);
    search::db_delete_file_entries(st.catalog, file_id);
    return nullptr;
  });
  r.add("delete_folder", [&services](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::string given = ctx.text("folderRelativePath");
    if (given.find('\0') != std::string::npos)
      throw Error(fmt::format("Path not found: {}", given));
    const std::string path = trim_folder_path(given);
    if (path.empty() || path == ".") throw Error("Cannot delete root folder");
    const auto target = db::get_volume_scan_target(st.catalog, volume_uuid);
    check_catalog_relative_path(path);
    if (!db::find_folder_id(st.catalog, volume_uuid, path)) {
      throw Error(fmt::format("Folder {} is not in the catalog of volume {}", path, volume_uuid));
    }
    check_volume_identity(services, target);
    remove_beneath(target.root_path, path, RemoveKind::kTree);
    search::db_delete_folder_entries(st.catalog, volume_uuid, path);
    return nullptr;
  });
}

}  // namespace velmor::commands
