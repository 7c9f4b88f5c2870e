// Commands on the catalog as a whole and its volumes: listing, adding and
// measuring volumes, folder look-ups, index status, cancelling scans, and the
// long maintenance commands that run on the blocking pool.
#include "commands/command_bodies.h"
#include "commands/response_records.h"
#include "db/maintenance.h"
#include "db/search_index.h"

namespace velmor::commands {

void register_catalog_commands(CommandRegistrar& r) {
  r.add("get_search_index_status", [](CallContext& ctx) -> OutJson {
    return search_index_status_json(db::read_search_index_status(ctx.state().catalog));
  });
  r.add("get_folder_id", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::string path = ctx.text("folderRelativePath");
    return opt_json(db::find_folder_id(st.catalog, volume_uuid, path));
  });
  r.add("delete_volume", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    return db::delete_volume_data(st->catalog, volume_uuid);
  });
  r.add("reset_catalog_data", [](CallContext& ctx) -> OutJson {
    return reset_result_json(db::clear_catalog(ctx.state().catalog));
  });
  r.add("vacuum_catalog", [](CallContext& ctx) -> OutJson {
    db::vacuum_database(ctx.state().catalog);
    return nullptr;
  });
}

}  // namespace velmor::commands
