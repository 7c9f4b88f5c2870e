// The search, listing and statistics commands: search_files and its count,
// list_folder_contents, the timeline and the disk map on the blocking pool;
// folder statistics and the catalog's figures on the calling thread.
#include "commands/command_bodies.h"
#include "commands/directory_size.h"
#include "commands/folder_listing.h"
#include "commands/request_records.h"
#include "commands/response_records.h"
#include "search/catalog_stats.h"
#include "search/disk_map.h"
#include "search/folder_contents.h"
#include "search/search.h"
#include "search/timeline.h"

namespace velmor::commands {

namespace {

search::SearchFilesRequest search_request(const RecordValues& v) {
  search::SearchFilesRequest r;
  r.query = text_at(v, 0);
  r.volume_uuid = opt_text_at(v, 1);
  r.limit = opt_u32_at(v, 2);
  r.offset = opt_u32_at(v, 3);
  r.extensions = opt_texts_at(v, 4);
  r.min_size_bytes = opt_u64_at(v, 5);
  r.max_size_bytes = opt_u64_at(v, 6);
  r.include_missing = opt_bool_at(v, 7);
  r.tag_ids = opt_ints_at(v, 8);
  r.modified_after = opt_text_at(v, 9);
  r.modified_before = opt_text_at(v, 10);
  r.time_field = opt_text_at(v, 11);
  r.sort_by = opt_text_at(v, 12);
  r.sort_direction = opt_text_at(v, 13);
  r.item_types = opt_texts_at(v, 14);
  r.folder_paths = opt_texts_at(v, 15);
  r.include_tagged_folder_descendants = opt_bool_at(v, 16);
  r.include_system_files = opt_bool_at(v, 17);
  return r;
}

}  // namespace

void register_search_commands(CommandRegistrar& r) {
  r.add("search_files", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    auto request = search_request(ctx.request(records::kSearchFilesRequest));
    return list_json(search::db_search_files(st->catalog, request));
  });
  r.add("count_search_files", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    auto request = search_request(ctx.request(records::kSearchFilesRequest));
    return search::db_count_search_files(st->catalog, request);
  });
  r.add("list_folder_contents", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const std::string folder = ctx.text("folderRelativePath");
    const auto query = ctx.opt_text("query");
    const auto include_missing = ctx.opt_bool("includeMissing");
    const auto include_files = ctx.opt_bool("includeFiles");
    const auto include_folders = ctx.opt_bool("includeFolders");
    const auto limit = ctx.opt_u32("limit");
    const auto offset = ctx.opt_u32("offset");
    const auto a =
        folder_listing_args(limit, offset, include_missing, include_files, include_folders);
    return search::to_json(search::db_list_folder_contents(
        st->catalog, volume_uuid, folder, query, a.include_missing, a.include_files,
        a.include_folders, a.limit, a.offset));
  });
  r.add("get_timeline_stats", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    auto v = ctx.request(records::kTimelineStatsRequest);
    search::TimelineStatsRequest request{opt_text_at(v, 0), opt_text_at(v, 1), opt_text_at(v, 2),
                                         opt_bool_at(v, 3)};
    return search::to_json(search::db_get_timeline_stats(st->catalog, request));
  });
  r.add("get_disk_map_summary", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    auto v = ctx.request(records::kDiskMapRequest);
    search::DiskMapRequest request{opt_text_at(v, 0), opt_text_at(v, 1), opt_bool_at(v, 2),
                                   opt_u32_at(v, 3),  opt_u32_at(v, 4),  opt_u32_at(v, 5)};
    return search::to_json(search::db_get_disk_map_summary(st->catalog, request));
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
    std::uint64_t folder_size = 0;
    try {
      folder_size = directory_size(st.app_data_dir);
    } catch (const std::exception&) {
      // An unmeasurable folder counts 0.
    }
    return to_json(CatalogStats{files, bytes, folder_size, db::read_user_version(st.catalog)});
  });
}

}  // namespace velmor::commands
