// The search, listing and statistics commands: search_files and its count,
// list_folder_contents, the timeline and the disk map on the blocking pool;
// folder statistics and the catalog's figures on the calling thread.
#include "commands/command_bodies.h"
#include "commands/directory_size.h"
#include "commands/folder_listing.h"
#include "commands/request_records.h"
#include "commands/response_records.h"
#include "commands/search_bounds.h"
#include "search/catalog_stats.h"
#include "search/disk_map.h"
#include "search/folder_contents.h"
#include "search/search.h"
#include "search/timeline.h"

namespace velmor::commands {

// Each handler reads its arguments, runs one query and returns its JSON. Handlers for the blocking
// pool take shared_state() and keep that handle while they work; those on the calling thread
// borrow the state by reference.
void register_search_commands(CommandRegistrar& r) {
  r.add("search_files", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const auto request = ctx.request<search::SearchFilesRequest>();
    // Must stay ahead of the database call, which does work that grows with the text.
    check_search_text(request.query);
    return list_json(search::db_search_files(st->catalog, request));
  });
  // Reads the same record and applies the same bounds as search_files, so a request refused by one
  // for its text is refused by the other.
  r.add("count_search_files", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const auto request = ctx.request<search::SearchFilesRequest>();
    check_search_text(request.query);
    return search::db_count_search_files(st->catalog, request);
  });
  // Its arguments are separate top-level keys, not a record under `request`, so none of the field
  // tables apply.
  r.add("list_folder_contents", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::string folder = ctx.text("folderRelativePath");
    const auto query = ctx.opt_text("query");
    // An absent query skips the check and is passed on as absent, which stays distinct from an
    // empty text.
    if (query) check_search_text(*query);
    const auto include_missing = ctx.opt_bool("includeMissing");
    const auto include_files = ctx.opt_bool("includeFiles");
    const auto include_folders = ctx.opt_bool("includeFolders");
    const auto limit = ctx.opt_u32("limit");
    const auto offset = ctx.opt_u32("offset");
    // Turns the five optional arguments into the concrete values the listing call takes.
    const auto a =
        folder_listing_args(limit, offset, include_missing, include_files, include_folders);
    return search::to_json(search::db_list_folder_contents(st->catalog, volume_uuid, folder, query,
                                                           a.include_missing, a.include_files,
                                                           a.include_folders, a.limit, a.offset));
  });
  r.add("get_timeline_stats", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const auto request = ctx.request<search::TimelineStatsRequest>();
    return search::to_json(search::db_get_timeline_stats(st->catalog, request));
  });
  r.add("get_disk_map_summary", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const auto request = ctx.request<search::DiskMapRequest>();
    // Takes the context's clock as well, so the time it works with comes from the caller.
    return search::to_json(search::db_get_disk_map_summary(st->catalog, request, ctx.clock()));
  });
  r.add("get_folder_stats", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::string folder = ctx.text("folderRelativePath");
    return search::to_json(search::db_get_folder_stats(st.catalog, volume_uuid, folder));
  });
  r.add("get_catalog_stats", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto [files, bytes] = search::db_get_catalog_totals(st.catalog);
    // Keeps its 0 when the measurement throws, so the file and byte totals are still returned.
    std::uint64_t folder_size = 0;
    try {
      folder_size = directory_size(st.app_data_dir);
    } catch (const std::exception&) {
      // An unmeasurable folder counts 0.
    }
    // The struct is filled by position: files and bytes are both signed 64-bit, so swapping them
    // would compile unnoticed. The version is read outside the try block, so a failure there fails
    // the whole command.
    return to_json(CatalogStats{files, bytes, folder_size, db::read_user_version(st.catalog)});
  });
}

}  // namespace velmor::commands
