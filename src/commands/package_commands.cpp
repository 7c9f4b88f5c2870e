// export_volume_index, export_all_indexes and import_indexes: index package
// files written from and merged into the catalog.
#include "commands/command_bodies.h"
#include "commands/request_records.h"
#include "db/volume_work.h"
#include "packages/index_export.h"
#include "packages/index_import.h"

namespace velmor::commands {

void register_package_commands(CommandRegistrar& r) {
  r.add("export_volume_index", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<packages::ExportVolumeIndexRequest>();
    return packages::to_json(packages::db_export_volume_index(st.catalog, request, ctx.clock()));
  });
  r.add("export_all_indexes", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<packages::ExportAllIndexesRequest>();
    return packages::to_json(packages::db_export_all_indexes(st.catalog, request, ctx.clock()));
  });
  r.add("import_indexes", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<packages::ImportIndexesRequest>();
    // A deletion or a reset that starts meanwhile waits for the import.
    const db::ImportClaim claim(st.catalog.path().string());
    return packages::to_json(packages::db_import_indexes(st.catalog, request, ctx.clock()));
  });
}

}  // namespace velmor::commands
