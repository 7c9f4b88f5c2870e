/*
 * Keeps a volume's stored totals in step with its file rows: per day, per folder, per extension
 * and for the volume as a whole. Day totals are gathered in memory from a row query, then either
 * replace the table rows or are subtracted from them. Folder and extension totals arrive as maps,
 * or are built from the rows about to be removed, and are written with one statement run per key.
 * Subtraction must therefore see the file rows before they are deleted.
 */
#include "db/volume_summaries.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "db/schema.h"

namespace velmor::db {

namespace {

// The Unix seconds of 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z: times
// outside SQLite's date range count on no day.
constexpr std::int64_t kFirstSecond = -62167219200;
constexpr std::int64_t kLastSecond = 253402300799;

// Clamps instead of wrapping. Signed addition overflows only when both operands have the same
// sign, so the sign of b tells which end was passed: max + 1 gives max, min + -1 gives min.
std::int64_t add_saturating(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

// Runs sql once for each (key, (size, count)) entry of totals: ?1 the volume, ?2 the key,
// ?3 the size, ?4 the count, then extra from ?5 on.
template <typename Totals, typename... Extra>
void execute_per_entry(sqlite::Connection& conn, const char* sql, std::int64_t volume_id,
                       const Totals& totals, const Extra&... extra) {
  auto statement = conn.prepare(sql);
  for (const auto& [key, value] : totals) {
    statement.bind_all(volume_id, key, value.first, value.second, extra...);
    statement.execute();
    statement.reset();
  }
}

// Adds the rows of stmt (modified_at, created_at_fs, size_bytes, is_present).
DaySummary day_totals(sqlite::Statement& stmt) {
  DaySummary summary;
  while (stmt.step()) {
    summary.add(stmt.get_opt_int64(0), stmt.get_opt_int64(1), stmt.get_int64(2),
                stmt.get_int64(3) == 1);
  }
  return summary;
}

// day_totals reads these columns by position, so their order must match its indexes 0 to 3.
constexpr const char* kDayColumns = "modified_at, created_at_fs, size_bytes, is_present";

void bind_filter(sqlite::Statement& stmt, std::int64_t volume_id,
                 const std::vector<std::string>& params) {
  stmt.bind(1, volume_id);
  int i = 1;
  for (const auto& p : params) stmt.bind(++i, p);
}

}  // namespace

// C++ division truncates toward zero, so a negative remainder needs one day less: -1 gives 0 - 1 =
// -1, while -86400 divides evenly and stays -1.
std::int64_t utc_day_of(std::int64_t seconds) {
  return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
}

// One row can count twice, under kind 0 by its modification time and under kind 1 by its creation
// time. Presence only decides whether the present totals grow too, so those cover a subset of the
// rows in the all totals.
void DaySummary::add(std::optional<std::int64_t> modified_at,
                     std::optional<std::int64_t> created_at_fs, std::int64_t size, bool present) {
  for (int kind = 0; kind < 2; ++kind) {
    const auto& t = kind == 0 ? modified_at : created_at_fs;
    if (!t || *t < kFirstSecond || *t > kLastSecond) continue;
    auto& d = days_[{kind, utc_day_of(*t)}];
    d.all_count += 1;
    d.all_size = add_saturating(d.all_size, size);
    if (present) {
      d.present_count += 1;
      d.present_size = add_saturating(d.present_size, size);
    }
  }
}

void DaySummary::write(sqlite::Connection& conn, std::int64_t volume_id) const {
  // Old rows go first, so days that no longer occur do not linger and the inserts meet no earlier
  // row of this volume.
  conn.execute("DELETE FROM volume_day_stats WHERE volume_id = ?1", volume_id);
  auto insert = conn.prepare(
      "INSERT INTO volume_day_stats (volume_id, time_kind, day, present_count, present_size, "
      "all_count, "
      "all_size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (const auto& [key, d] : days_) {
    insert.bind_all(volume_id, std::int64_t{key.first}, key.second, d.present_count, d.present_size,
                    d.all_count, d.all_size);
    insert.execute();
    insert.reset();
  }
}

void rebuild_day_stats(sqlite::Connection& conn, std::int64_t volume_id) {
  // Through (volume_id, is_present), the rows come in id order within each
  // state; without statistics the planner may take an index in time order
  // instead, one random read of the table per row.
  const bool by_state = conn.query_optional<std::int64_t>(
                                "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = "
                                "'idx_files_volume_present'")
                            .has_value();
  // INDEXED BY makes SQLite reject the statement if the index is missing, so it is added only
  // after the lookup found it.
  auto rows = conn.prepare(std::string("SELECT ") + kDayColumns + " FROM files" +
                           (by_state ? " INDEXED BY idx_files_volume_present" : "") +
                           " WHERE volume_id = ?1");
  rows.bind(1, volume_id);
  day_totals(rows).write(conn, volume_id);
}

void ensure_day_stats(sqlite::Connection& conn) {
  if (conn.query_optional<std::int64_t>(
          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'volume_day_stats'")) {
    return;
  }
  // Creation and filling share one commit, so a table that exists is also filled and the check
  // above can rely on existence alone. IMMEDIATE takes the write lock at the start.
  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  conn.exec(kDayStatsTable);
  // The ids are collected first so that the SELECT is finished before the rebuilds start writing.
  std::vector<std::int64_t> ids;
  {
    auto stmt = conn.prepare("SELECT id FROM volumes");
    while (stmt.step()) ids.push_back(stmt.get_int64(0));
  }
  for (auto id : ids) rebuild_day_stats(conn, id);
  tx.commit();
}

void subtract_files(sqlite::Connection& conn, std::int64_t volume_id,
                    const std::string& file_filter, const std::vector<std::string>& params,
                    std::int64_t folders_removed) {
  // Day summary.
  {
    auto rows =
        conn.prepare(std::string("SELECT ") + kDayColumns + " FROM files WHERE " + file_filter);
    bind_filter(rows, volume_id, params);
    const DaySummary summary = day_totals(rows);
    auto update = conn.prepare(
        "UPDATE volume_day_stats SET present_count = present_count - ?4, present_size = "
        "present_size - ?5, "
        "all_count = all_count - ?6, all_size = all_size - ?7 WHERE volume_id = ?1 AND time_kind = "
        "?2 AND day = ?3");
    for (const auto& [key, d] : summary.days()) {
      update.bind_all(volume_id, std::int64_t{key.first}, key.second, d.present_count,
                      d.present_size, d.all_count, d.all_size);
      update.execute();
      update.reset();
    }
    // A day left with no files gets no row, just as a rebuild would not create one.
    conn.execute("DELETE FROM volume_day_stats WHERE volume_id = ?1 AND all_count <= 0", volume_id);
  }

  // Present files: the volume, each folder above them, each extension.
  std::int64_t files = 0, bytes = 0;
  // Pairs hold size first and count second, the order execute_per_entry binds to ?3 and ?4.
  std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> folders, extensions;
  {
    // The filter sits in a subquery on files alone, because next to the joined folders table bare
    // column names such as relative_path would be ambiguous. The LEFT JOIN keeps files that have
    // no folder row. Absent files are left out, since they add nothing to the totals reduced
    // below.
    auto rows = conn.prepare(
        "SELECT f.relative_path, COALESCE(fo.relative_path, '.'), f.size_bytes, "
        "CASE WHEN TRIM(f.extension) = '' THEN '(none)' ELSE LOWER(f.extension) END "
        "FROM files f LEFT JOIN folders fo ON fo.id = f.folder_id WHERE f.is_present = 1 AND "
        "f.rowid IN "
        "(SELECT rowid FROM files WHERE " +
        file_filter + ")");
    bind_filter(rows, volume_id, params);
    while (rows.step()) {
      const std::int64_t size = rows.get_int64(2);
      files += 1;
      bytes = add_saturating(bytes, size);
      auto add = [&](const std::string& key) {
        auto& e = folders[key];
        e.first = add_saturating(e.first, size);
        e.second += 1;
      };
      // The totals count a file in every folder above its path.
      const std::string path = rows.get_text(0);
      // For "a/b/c.txt" of 10 bytes, ".", "a" and "a/b" each gain 10 bytes and one file; the file
      // name has no slash after it and gets no entry.
      add(".");
      for (std::size_t slash = path.find('/'); slash != std::string::npos;
           slash = path.find('/', slash + 1)) {
        if (slash > 0) add(path.substr(0, slash));
      }
      auto& x = extensions[rows.get_text(3)];
      x.first = add_saturating(x.first, size);
      x.second += 1;
    }
  }
  // MAX stops the counts at zero if the stored values were already too low.
  conn.execute(
      "UPDATE volumes SET file_count = MAX(file_count - ?2, 0), total_size = total_size - ?3, "
      "folder_count = MAX(folder_count - ?4, 0) WHERE id = ?1",
      volume_id, files, bytes, folders_removed);
  execute_per_entry(
      conn,
      "UPDATE folders SET total_size = total_size - ?3, file_count = MAX(file_count - ?4, 0) "
      "WHERE volume_id = ?1 AND relative_path = ?2",
      volume_id, folders);
  execute_per_entry(conn,
                    "UPDATE volume_extension_stats SET total_size = total_size - ?3, "
                    "file_count = file_count - ?4 WHERE volume_id = ?1 AND extension = ?2",
                    volume_id, extensions);
  conn.execute("DELETE FROM volume_extension_stats WHERE volume_id = ?1 AND file_count <= 0",
               volume_id);
}

void write_folder_totals(sqlite::Connection& conn, std::int64_t volume_id,
                         const SizeAndCountMap& totals, bool only_changed) {
  // The totals go into a temporary table so that two updates can cover all folders: one for those
  // listed, one for those not. With an empty map the second zeroes every folder of the volume.
  conn.exec(
      "CREATE TEMP TABLE _folder_totals(volume_id INTEGER, relative_path TEXT PRIMARY KEY, "
      "total_size INTEGER, file_count INTEGER)");
  execute_per_entry(conn,
                    "INSERT INTO _folder_totals(volume_id, relative_path, total_size, file_count) "
                    "VALUES (?1, ?2, ?3, ?4)",
                    volume_id, totals);
  std::string update =
      "UPDATE folders SET total_size = ft.total_size, file_count = ft.file_count "
      "FROM _folder_totals AS ft WHERE folders.volume_id = ft.volume_id "
      "AND folders.relative_path = ft.relative_path";
  // A folder with no present file below it holds nothing.
  std::string zero =
      "UPDATE folders SET total_size = 0, file_count = 0 WHERE volume_id = ?1 "
      "AND relative_path NOT IN (SELECT relative_path FROM _folder_totals)";
  if (only_changed) {
    // IS NOT also compares NULL, so a folder whose totals are NULL is still written; with <> it
    // would be skipped.
    update +=
        " AND (folders.total_size IS NOT ft.total_size OR folders.file_count IS NOT "
        "ft.file_count)";
    zero += " AND (total_size IS NOT 0 OR file_count IS NOT 0)";
  }
  conn.prepare(update).execute();
  auto zero_stmt = conn.prepare(zero);
  zero_stmt.bind(1, volume_id);
  zero_stmt.execute();
  // Dropped so that the next call on this connection can create it again.
  conn.exec("DROP TABLE _folder_totals");
}

void clear_extension_stats(sqlite::Connection& conn, std::int64_t volume_id) {
  auto clear = conn.prepare("DELETE FROM volume_extension_stats WHERE volume_id = ?1");
  clear.bind(1, volume_id);
  clear.execute();
}

void write_extension_stats(sqlite::Connection& conn, std::int64_t volume_id,
                           const SizeAndCountMap& totals, const std::string& now) {
  // Clearing first removes extensions that no longer appear in totals.
  clear_extension_stats(conn, volume_id);
  execute_per_entry(conn,
                    "INSERT INTO volume_extension_stats (volume_id, extension, total_size, "
                    "file_count, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                    volume_id, totals, now);
}

}  // namespace velmor::db
