/*
 * Builds the disk map by choosing, for each part of the answer, the cheapest source that fits the
 * request. The request is first normalised into limits, a volume, a scope and one SQL filter with
 * its parameters. Totals come from stored volume or folder rows where these cover the request, and
 * otherwise from summing files. Extensions of whole volumes go through a cache table, while
 * narrower or wider requests group the files directly. One connection serves all the steps, and
 * the filter text and its parameter list must stay in the same order because the placeholders are
 * positional.
 */
#include "search/disk_map.h"

#include <algorithm>
#include <map>

#include "search/criteria.h"
#include "search/search_query.h"
#include "util/json.h"
#include "util/time.h"

namespace velmor::search {

namespace {

// An extension of nothing but spaces counts as none. Lowercasing merges "PDF" and "pdf" into one
// group.
constexpr const char* kExtKey =
    "CASE WHEN TRIM(f.extension) = '' THEN '(none)' ELSE LOWER(f.extension) END AS ext";
// Starts with a comma because it follows the key column. The resulting order of extension, size
// and count is what read_extensions expects.
constexpr const char* kExtAggregates =
    ", COALESCE(SUM(f.size_bytes), 0) AS total_size, COUNT(*) AS file_count";
// The LEFT JOIN keeps files without a folder row; an inner join would drop them from the sums.
constexpr const char* kFileJoins =
    " FROM files f JOIN volumes v ON v.id = f.volume_id LEFT JOIN folders fo ON fo.id = "
    "f.folder_id";

// Absent and zero are separate cases and bypass the maximum. For the folder limit, absent gives
// 150, 0 gives 1 and 900 gives 500.
std::int64_t bounded(const std::optional<std::uint32_t>& value, std::int64_t absent,
                     std::int64_t zero, std::int64_t max) {
  if (!value) return absent;
  if (*value == 0) return zero;
  return std::min<std::int64_t>(*value, max);
}

sqlite::Statement prepared(sqlite::Connection& conn, const std::string& sql,
                           const std::vector<SqlParam>& params) {
  auto stmt = conn.prepare(sql);
  bind_params(stmt, params);
  return stmt;
}

// Takes the list by value, so the caller's parameters stay as they are and can serve the next
// query with the same filter.
std::vector<SqlParam> with(std::vector<SqlParam> params, SqlParam extra) {
  params.push_back(std::move(extra));
  return params;
}

std::vector<ExtensionStat> read_extensions(sqlite::Statement& stmt) {
  std::vector<ExtensionStat> out;
  while (stmt.step()) out.push_back({stmt.get_text(0), stmt.get_int64(1), stmt.get_int64(2)});
  return out;
}

// Every extension of the volume's present files, written to the cache in one
// transaction; a failure leaves the volume without rows.
std::vector<ExtensionStat> fill_extension_cache(sqlite::Connection& conn, std::int64_t volume_id,
                                                const WallClock& clock) {
  // IMMEDIATE takes the write lock before the files are read, so no other writer can change them
  // between the grouping and the inserts.
  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  auto stmt = prepared(conn,
                       std::string("SELECT ") + kExtKey + kExtAggregates +
                           " FROM files f WHERE f.volume_id = ? AND f.is_present = 1"
                           " GROUP BY ext ORDER BY total_size DESC, ext ASC",
                       {volume_id});
  auto all = read_extensions(stmt);
  // Another connection may have filled the cache after the caller found it empty and before the
  // lock was taken; its rows must go first.
  conn.execute("DELETE FROM volume_extension_stats WHERE volume_id = ?1", volume_id);
  // Taken once, so that all rows of one fill carry the same time.
  const std::string now = util::now_rfc3339(clock);
  for (const auto& e : all) {
    conn.execute(
        "INSERT INTO volume_extension_stats (volume_id, extension, total_size, file_count, "
        "updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
        volume_id, e.extension, e.size_bytes, e.file_count, now);
  }
  tx.commit();
  return all;
}

// The volume's extensions from its cache, filled first when empty. With
// wait false (the volume's scan may hold the write lock for long) the fill
// does not wait for the lock: the extensions are then only read from the rows.
std::vector<ExtensionStat> cached_extensions(sqlite::Connection& conn, std::int64_t volume_id,
                                             const WallClock& clock, bool wait = true) {
  auto cached = conn.prepare(
      "SELECT extension, total_size, file_count FROM volume_extension_stats "
      "WHERE volume_id = ?1 ORDER BY total_size DESC, extension ASC");
  cached.bind(1, volume_id);
  auto out = read_extensions(cached);
  // An empty result counts as not filled. A volume without present files therefore leaves no rows
  // and is grouped again on each request.
  if (!out.empty()) return out;
  if (wait) return fill_extension_cache(conn, volume_id, clock);
  // With a timeout of 0 SQLite reports a held lock at once instead of retrying.
  sqlite3_busy_timeout(conn.raw(), 0);
  try {
    out = fill_extension_cache(conn, volume_id, clock);
    sqlite3_busy_timeout(conn.raw(), 30000);
    return out;
  } catch (const sqlite::SqliteError& e) {
    // The waiting time is put back before the error is examined, so it also holds when the error
    // is passed on.
    sqlite3_busy_timeout(conn.raw(), 30000);
    // The low byte is the primary result code, so extended busy codes such as SQLITE_BUSY_SNAPSHOT
    // (517, low byte 5) count as busy too. Other errors go to the caller.
    if ((e.code() & 0xFF) != SQLITE_BUSY) throw;
  }
  // The same grouping without a transaction or a write: the answer is complete, and the cache
  // stays empty for a later request to fill.
  auto stmt = prepared(conn,
                       std::string("SELECT ") + kExtKey + kExtAggregates +
                           " FROM files f WHERE f.volume_id = ? AND f.is_present = 1"
                           " GROUP BY ext ORDER BY total_size DESC, ext ASC",
                       {volume_id});
  return read_extensions(stmt);
}

}  // namespace

DiskMapSummary db_get_disk_map_summary(const db::Catalog& catalog, const DiskMapRequest& request,
                                       const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  // A folder limit of 0 still returns one folder, whereas 0 for extensions or files skips that
  // query altogether.
  const std::int64_t folders_limit = bounded(request.folders_limit, 150, 1, 500);
  const std::int64_t extensions_limit = bounded(request.extensions_limit, 24, 0, 100);
  const std::int64_t files_limit = bounded(request.files_limit, 30, 0, 200);
  DiskMapSummary out;
  out.volume_uuid = normalize_volume_filter(request.volume_uuid);
  out.scope_path = normalize_scope_path(request.scope_path);
  const auto& volume = out.volume_uuid;
  const std::string& scope = out.scope_path;
  // Only "." is the root. A scope of slashes alone normalises to an empty string and takes the
  // scoped branches.
  const bool root = scope == ".";
  const bool missing = request.include_missing.value_or(false);

  // The file filter: presence, volume, and the scope as an exact path prefix.
  std::vector<std::string> conditions;
  std::vector<SqlParam> params;
  if (!missing) conditions.emplace_back("f.is_present = 1");
  if (volume) {
    conditions.emplace_back("v.uuid = ?");
    params.emplace_back(*volume);
  }
  if (!root) {
    // In ASCII "0" directly follows "/", so the range from "docs/" up to "docs0" holds exactly the
    // paths that start with "docs/"; "docs2" lies outside. Unlike LIKE, this treats "_" and "%" as
    // plain characters. The last part matches files without a folder row by their own path.
    conditions.emplace_back(
        "(COALESCE(fo.relative_path, '.') = ? OR (COALESCE(fo.relative_path, '.') >= ? || '/' "
        "AND COALESCE(fo.relative_path, '.') < ? || '0') OR (f.folder_id IS NULL AND "
        "f.relative_path >= ? || '/' AND f.relative_path < ? || '0'))");
    // One scope for each of the five placeholders, added after the volume to follow the order of
    // the conditions.
    for (int i = 0; i < 5; ++i) params.emplace_back(scope);
  }
  std::string filter;
  for (const auto& c : conditions) filter += (filter.empty() ? "" : " AND ") + c;
  // Keeps the WHERE clause valid when missing files are included and neither volume nor scope is
  // given.
  if (filter.empty()) filter = "1 = 1";

  // Stays empty both without a volume filter and for an unknown uuid; the extension branches below
  // tell the two apart by also testing volume.
  std::optional<std::int64_t> id;
  if (volume) {
    id = conn.query_optional<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", *volume);
  }

  // Totals and the volume list.
  if (root && !missing && !volume) {
    auto totals = conn.prepare(
        "SELECT COALESCE(SUM(total_size), 0), COALESCE(SUM(file_count), 0) FROM volumes");
    // An aggregate without GROUP BY yields one row even over an empty table, so the result of step
    // needs no check.
    totals.step();
    out.total_size = totals.get_int64(0);
    out.total_files = totals.get_int64(1);
    // The list stops at 24 volumes, but the totals above cover all of them.
    auto list = conn.prepare(
        "SELECT uuid, name, label, total_size, file_count FROM volumes "
        "ORDER BY total_size DESC, LOWER(name) ASC LIMIT 24");
    while (list.step()) {
      out.volumes.push_back({list.get_text(0), list.get_text(1), list.get_opt_text(2),
                             list.get_int64(3), list.get_int64(4)});
    }
  } else if (root && !missing && volume) {
    auto row = conn.prepare(
        "SELECT total_size, file_count, uuid, name, label FROM volumes WHERE uuid = ?1");
    row.bind(1, *volume);
    // An unknown uuid gives no row: the totals stay 0 and the volume list empty.
    if (row.step()) {
      out.total_size = row.get_int64(0);
      out.total_files = row.get_int64(1);
      out.volumes.push_back(
          {row.get_text(2), row.get_text(3), row.get_opt_text(4), out.total_size, out.total_files});
    }
  } else if (!root && !missing && volume) {
    if (id) {
      auto folder = conn.prepare(
          "SELECT total_size, file_count FROM folders WHERE volume_id = ?1 AND relative_path = ?2");
      folder.bind_all(*id, scope);
      // A scope without a folder row leaves the totals at 0, and the volume is still listed below
      // with those zeros.
      if (folder.step()) {
        out.total_size = folder.get_int64(0);
        out.total_files = folder.get_int64(1);
      }
      auto row = conn.prepare("SELECT uuid, name, label FROM volumes WHERE id = ?1");
      row.bind(1, *id);
      if (row.step()) {
        out.volumes.push_back({row.get_text(0), row.get_text(1), row.get_opt_text(2),
                               out.total_size, out.total_files});
      }
    }
  } else {
    // Reached when missing files are included, or for a scope over all volumes: no stored total is
    // used for these. The list below then holds only volumes with at least one matching file.
    auto totals = prepared(conn,
                           std::string("SELECT COALESCE(SUM(f.size_bytes), 0), COUNT(*)") +
                               kFileJoins + " WHERE " + filter,
                           params);
    totals.step();
    out.total_size = totals.get_int64(0);
    out.total_files = totals.get_int64(1);
    auto list = prepared(conn,
                         std::string("SELECT v.uuid, v.name, v.label, COALESCE(SUM(f.size_bytes), "
                                     "0) AS total_size, COUNT(*) AS file_count") +
                             kFileJoins + " WHERE " + filter +
                             " GROUP BY v.uuid, v.name, v.label "
                             "ORDER BY total_size DESC, LOWER(v.name) ASC LIMIT 24",
                         params);
    while (list.step()) {
      out.volumes.push_back({list.get_text(0), list.get_text(1), list.get_opt_text(2),
                             list.get_int64(3), list.get_int64(4)});
    }
  }

  // The scope's child folders as the scanner stored them.
  if (id) {
    // Sizes and counts are the stored ones, so include_missing does not change them. Without a
    // single known volume the list stays empty.
    auto folders = conn.prepare(
        "SELECT relative_path, name, total_size, file_count FROM folders "
        "WHERE volume_id = ?1 AND parent_relative_path = ?2 ORDER BY total_size DESC LIMIT ?3");
    folders.bind_all(*id, scope, folders_limit);
    while (folders.step()) {
      // The columns are swapped here because DiskMapFolder starts with the name, not the path.
      out.folders.push_back(
          {folders.get_text(1), folders.get_text(0), folders.get_int64(2), folders.get_int64(3)});
    }
  }

  if (extensions_limit > 0) {
    const std::string select = std::string("SELECT ") + kExtKey + kExtAggregates;
    const std::string tail = " GROUP BY ext ORDER BY total_size DESC, ext ASC LIMIT ?";
    // The cache covers present files of a whole volume, so a scope or missing files rule it out.
    if (id && root && !missing) {
      out.extensions = cached_extensions(conn, *id, clock);
      // Cut only after the cache has been read or filled, so the limit of one request never
      // shortens what is stored.
      if (static_cast<std::int64_t>(out.extensions.size()) > extensions_limit) {
        out.extensions.resize(static_cast<std::size_t>(extensions_limit));
      }
    } else if (id) {
      // The volume id and the file's own path are enough here, so no join is needed. Parameters
      // follow the text: id, scope twice, then limit.
      std::string sql = select + " FROM files f WHERE f.volume_id = ?";
      std::vector<SqlParam> p{*id};
      if (!missing) sql += " AND f.is_present = 1";
      if (!root) {
        sql += " AND f.relative_path >= ? || '/' AND f.relative_path < ? || '0'";
        p.emplace_back(scope);
        p.emplace_back(scope);
      }
      p.emplace_back(extensions_limit);
      auto stmt = prepared(conn, sql + tail, p);
      out.extensions = read_extensions(stmt);
    } else if (!volume && root && !missing) {
      // The sum of every volume's cache.
      std::map<std::string, std::pair<std::int64_t, std::int64_t>> sums;
      std::vector<std::int64_t> ids;
      {
        // The block ends this SELECT before the loop below, whose cache fills open transactions on
        // the same connection.
        auto stmt = conn.prepare("SELECT id FROM volumes");
        while (stmt.step()) ids.push_back(stmt.get_int64(0));
      }
      for (auto volume_id : ids) {
        // Passing false keeps a volume being scanned from holding up the whole map.
        for (const auto& e : cached_extensions(conn, volume_id, clock, false)) {
          auto& sum = sums[e.extension];
          sum.first += e.size_bytes;
          sum.second += e.file_count;
        }
      }
      for (const auto& [ext, sum] : sums) out.extensions.push_back({ext, sum.first, sum.second});
      // Same order as the SQL queries: size descending, then name. Names are unique map keys, so
      // no ties remain.
      std::sort(out.extensions.begin(), out.extensions.end(),
                [](const ExtensionStat& a, const ExtensionStat& b) {
                  return a.size_bytes != b.size_bytes ? a.size_bytes > b.size_bytes
                                                      : a.extension < b.extension;
                });
      // Cutting each volume's list before the sum would lose extensions that are small in each
      // volume but large together.
      if (static_cast<std::int64_t>(out.extensions.size()) > extensions_limit) {
        out.extensions.resize(static_cast<std::size_t>(extensions_limit));
      }
    } else if (!volume && root) {
      // Every file is read: one pass over the table is much faster
      // than reaching the rows through the presence index.
      std::string sql = select + " FROM files f NOT INDEXED";
      if (!missing) sql += " WHERE f.is_present = 1";
      auto stmt = prepared(conn, sql + tail, {extensions_limit});
      out.extensions = read_extensions(stmt);
    } else {
      // Left for a scope over all volumes or an unknown uuid, where the filter finds nothing. The
      // limit goes last, as its placeholder does.
      auto stmt = prepared(conn, select + kFileJoins + " WHERE " + filter + tail,
                           with(params, extensions_limit));
      out.extensions = read_extensions(stmt);
    }
  }

  if (files_limit > 0) {
    std::string sql =
        "SELECT f.id, v.uuid, v.name, v.label, f.relative_path, f.name, f.extension, "
        "f.size_bytes, f.modified_at FROM files f JOIN volumes v ON v.id = f.volume_id";
    // The filter names the folder table only when there is a scope, so at the root the join can be
    // left out.
    if (!root) sql += " LEFT JOIN folders fo ON fo.id = f.folder_id";
    // Equal sizes are ordered by lowercase name and then by id, so the cut at the limit is
    // repeatable.
    sql += " WHERE " + filter + " ORDER BY f.size_bytes DESC, LOWER(f.name) ASC, f.id LIMIT ?";
    auto stmt = prepared(conn, sql, with(params, files_limit));
    while (stmt.step()) {
      out.largest_files.push_back({stmt.get_int64(0), stmt.get_text(1), stmt.get_text(2),
                                   stmt.get_opt_text(3), stmt.get_text(4), stmt.get_text(5),
                                   stmt.get_text(6), stmt.get_int64(7), stmt.get_opt_int64(8)});
    }
  }
  return out;
}

// ordered_json keeps the keys in the order they are assigned, so moving a line changes the output.
// An absent label becomes null.
nlohmann::ordered_json to_json(const DiskMapVolume& v) {
  nlohmann::ordered_json j;
  j["volumeUuid"] = v.volume_uuid;
  j["volumeName"] = v.volume_name;
  j["volumeLabel"] = util::json_or_null(v.volume_label);
  j["sizeBytes"] = v.size_bytes;
  j["fileCount"] = v.file_count;
  return j;
}

nlohmann::ordered_json to_json(const DiskMapFolder& f) {
  nlohmann::ordered_json j;
  j["name"] = f.name;
  j["path"] = f.path;
  j["sizeBytes"] = f.size_bytes;
  j["fileCount"] = f.file_count;
  return j;
}

nlohmann::ordered_json to_json(const ExtensionStat& e) {
  nlohmann::ordered_json j;
  j["extension"] = e.extension;
  j["sizeBytes"] = e.size_bytes;
  j["fileCount"] = e.file_count;
  return j;
}

// An absent modification time is written as null, so the key is there for every file.
nlohmann::ordered_json to_json(const LargestFile& f) {
  nlohmann::ordered_json j;
  j["id"] = f.id;
  j["volumeUuid"] = f.volume_uuid;
  j["volumeName"] = f.volume_name;
  j["volumeLabel"] = util::json_or_null(f.volume_label);
  j["relativePath"] = f.relative_path;
  j["name"] = f.name;
  j["extension"] = f.extension;
  j["sizeBytes"] = f.size_bytes;
  j["modifiedAt"] = util::json_or_null(f.modified_at);
  return j;
}

nlohmann::ordered_json to_json(const DiskMapSummary& s) {
  nlohmann::ordered_json j;
  j["volumeUuid"] = util::json_or_null(s.volume_uuid);
  j["scopePath"] = s.scope_path;
  j["totalSize"] = s.total_size;
  j["totalFiles"] = s.total_files;
  // Overload resolution picks the to_json for the element type. Starting from array() makes an
  // empty list "[]" and not null.
  auto list = [](const auto& items) {
    auto arr = nlohmann::ordered_json::array();
    for (const auto& item : items) arr.push_back(to_json(item));
    return arr;
  };
  j["volumes"] = list(s.volumes);
  j["folders"] = list(s.folders);
  j["extensions"] = list(s.extensions);
  j["largestFiles"] = list(s.largest_files);
  return j;
}

}  // namespace velmor::search
