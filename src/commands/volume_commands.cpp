// add_volume, list_volumes, update_volume_metadata, list_connected_volumes and
// get_volume_storage: the volume registry and the disks connected now.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "commands/command_bodies.h"
#include "commands/request_records.h"
#include "commands/response_records.h"
#include "db/mount_status.h"
#include "db/volume_records.h"
#include "db/volume_registry.h"
#include "util/text.h"
#include "volumes/connected_volumes.h"
#include "volumes/identify.h"

namespace velmor::commands {

namespace {

// By full Unicode lower-cased name, compared as bytes; equal names keep the
// map's order.
std::vector<volumes::ConnectedVolume> sorted_by_name(const volumes::ConnectedVolumeMap& map) {
  std::vector<std::pair<std::string, volumes::ConnectedVolume>> keyed;
  for (const auto& [uuid, v] : map) keyed.emplace_back(util::unicode_lower(v.name), v);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<volumes::ConnectedVolume> out;
  for (auto& [key, v] : keyed) out.push_back(std::move(v));
  return out;
}

volumes::ConnectedVolumeMap connected_now(const CommandEnv& env) {
  return volumes::enumerate_connected_volumes(
      env.volumes,
      env.volume_cache ? *env.volume_cache : volumes::ConnectedVolumeCache::process_wide(),
      env.clock ? *env.clock : SteadyClock::instance());
}

}  // namespace

void register_volume_commands(CommandRegistrar& r) {
  const CommandEnv& env = r.env();
  const volumes::VolumeServices& services = env.volumes;
  r.add("add_volume", [&services](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<db::AddVolumeRequest>();
    // A file passes the mount lookup but every scan of it would fail.
    std::error_code ec;
    if (!std::filesystem::is_directory(services.resolve_path(request.root_path), ec)) {
      throw Error(fmt::format("{} is not a folder", request.root_path));
    }
    auto identified = volumes::identify_volume(services, request.root_path);
    return db::to_json(db::register_volume(st.catalog, request, identified, ctx.clock()));
  });
  r.add("list_volumes", [&env](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    std::optional<volumes::ConnectedVolumeMap> connected;
    try {
      connected = connected_now(env);
    } catch (const std::exception&) {
      // The stored status is listed as it is.
    }
    if (connected) {
      try {
        db::sync_mount_status(st.catalog, *connected, ctx.clock());
      } catch (const std::exception&) {
        // Another writer kept the lock past the busy time-out, or the update
        // failed otherwise: the stored rows are listed as they are.
      }
    }
    return list_json(db::list_volume_records(st.catalog));
  });
  r.add("update_volume_metadata", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<db::UpdateVolumeMetadataRequest>();
    return db::to_json(db::update_volume_settings(st.catalog, request, ctx.clock()));
  });
  r.add("list_connected_volumes",
        [&env](CallContext&) -> OutJson { return list_json(sorted_by_name(connected_now(env))); });
  r.add("get_volume_storage", [&env](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const auto target = db::get_volume_scan_target(st.catalog, volume_uuid);
    const auto connected = connected_now(env);
    auto it = connected.find(target.signature);
    if (it == connected.end()) throw Error("Volume non montato");
    return to_json(VolumeStorage{volume_uuid, it->second.total_space, it->second.available_space,
                                 it->second.mount_point});
  });
}

}  // namespace velmor::commands
