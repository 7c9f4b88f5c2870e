/*
 * Reads two kinds of figures from the catalog: totals summed from the columns stored on the volume
 * rows, and the counts and size of one folder's subtree, computed from the file and folder rows
 * themselves. The JSON form of the latter is built here too.
 */
#include "search/catalog_stats.h"

#include "util/text.h"

namespace velmor::search {

std::pair<std::int64_t, std::int64_t> db_get_catalog_totals(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  auto stmt = conn.prepare(
      "SELECT COALESCE(SUM(total_size), 0), COALESCE(SUM(file_count), 0) FROM volumes");
  stmt.step();
  // The query selects size before count, while the pair holds count first.
  return {stmt.get_int64(1), stmt.get_int64(0)};
}

FolderStats db_get_folder_stats(const db::Catalog& catalog, const std::string& volume_uuid,
                                const std::string& folder_relative_path) {
  auto conn = db::open_catalog_connection(catalog);
  // Looked up before the path is checked, so an unknown uuid is reported even when the path is the
  // root.
  const auto volume_id =
      conn.query_one<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", volume_uuid);
  const auto below_root = util::folder_path_below_root(folder_relative_path);
  if (!below_root) throw Error("Root folder has no stats");
  // In byte order '0' directly follows '/', so the range from "a/b/" up to "a/b0" holds all paths
  // starting with "a/b/" and leaves out "a/bc". Unlike with LIKE, "%" and "_" in a folder name
  // stay ordinary characters.
  const std::string& path = *below_root;
  // Exact byte prefix: the folder itself, or "path/" followed by anything.
  constexpr const char* kSubtree =
      "volume_id = ?1 AND (relative_path = ?2 OR (relative_path >= ?2 || '/' AND "
      "relative_path < ?2 || '0'))";
  FolderStats stats;
  auto files = conn.prepare(
      std::string("SELECT COUNT(*), COALESCE(SUM(size_bytes), 0) FROM files WHERE ") + kSubtree);
  files.bind_all(volume_id, path);
  files.step();
  stats.file_count = files.get_int64(0);
  stats.total_size_bytes = files.get_int64(1);
  auto folders = conn.prepare(std::string("SELECT COUNT(*) FROM folders WHERE ") + kSubtree);
  folders.bind_all(volume_id, path);
  folders.step();
  stats.folder_count = folders.get_int64(0);
  return stats;
}

nlohmann::ordered_json to_json(const FolderStats& stats) {
  // The ordered type keeps the keys in the order they are added.
  nlohmann::ordered_json j;
  j["fileCount"] = stats.file_count;
  j["folderCount"] = stats.folder_count;
  j["totalSizeBytes"] = stats.total_size_bytes;
  return j;
}

}  // namespace velmor::search
