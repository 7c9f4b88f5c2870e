/*
 * Closes a scan's bookkeeping in the catalog. While the scan runs, add_file gathers sums per
 * extension and per direct folder in memory; complete_scan then marks unseen rows as not present,
 * recounts the volume, writes the statistics and commits. With mark_missing the folder and
 * extension figures come from the gathered sums, without it they are rebuilt from the catalog
 * rows. Marking has to come first, because the counts and sums after it filter on is_present.
 */
#include "scanner/scan_completion.h"

#include <algorithm>
#include <limits>

#include "db/volume_summaries.h"
#include "scanner/path_rules.h"
#include "util/time.h"

namespace velmor::scanner {

namespace {

// Clamps to the 64-bit limits instead of wrapping. Addition can overflow only when both operands
// have the same sign, so the sign of b alone tells which limit was passed.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t out;
  if (__builtin_add_overflow(a, b, &out))
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return out;
}

void add_to(std::unordered_map<std::string, SizeAndCount>& map, const std::string& key,
            SizeAndCount value) {
  // A new key starts as {0, 0}, so the first addition needs no special case.
  auto& entry = map[key];
  entry.first = saturating_add(entry.first, value.first);
  entry.second = saturating_add(entry.second, value.second);
}

std::int64_t count_of(sqlite::Connection& conn, const char* sql, std::int64_t volume_id) {
  auto stmt = conn.prepare(sql);
  stmt.bind(1, volume_id);
  // The result of step is not checked: an aggregate query without GROUP BY yields exactly one row,
  // even for a volume with no files.
  stmt.step();
  return stmt.get_int64(0);
}

// Folder totals from the present rows of the catalog.
std::unordered_map<std::string, SizeAndCount> folder_totals_from_catalog(sqlite::Connection& conn,
                                                                         std::int64_t volume_id) {
  std::unordered_map<std::string, SizeAndCount> map;
  auto stmt = conn.prepare(
      "SELECT relative_path, size_bytes FROM files WHERE volume_id = ?1 AND is_present = 1");
  stmt.bind(1, volume_id);
  while (stmt.step()) {
    std::int64_t size = stmt.get_int64(1);
    // Each file is added once to every folder above it. A 10-byte "a/b/c.txt" adds {10, 1} to "a",
    // "a/b" and ".", so the entry for "." covers the whole volume.
    for (const auto& path : ancestor_folder_paths(stmt.get_text(0))) add_to(map, path, {size, 1});
  }
  return map;
}

std::unordered_map<std::string, SizeAndCount> extension_totals_from_catalog(
    sqlite::Connection& conn, std::int64_t volume_id) {
  std::unordered_map<std::string, SizeAndCount> map;
  // Blank extensions share the "(none)" key. COALESCE gives 0 for a group whose sizes are all
  // NULL, where SUM alone would give NULL.
  auto stmt = conn.prepare(
      "SELECT CASE WHEN TRIM(extension) = '' THEN '(none)' ELSE LOWER(extension) END AS ext, "
      "COALESCE(SUM(size_bytes), 0) AS total_size, COUNT(*) AS file_count "
      "FROM files WHERE volume_id = ?1 AND is_present = 1 GROUP BY ext");
  stmt.bind(1, volume_id);
  while (stmt.step()) map[stmt.get_text(0)] = {stmt.get_int64(1), stmt.get_int64(2)};
  return map;
}

}  // namespace

void ScanTotals::add_file(const std::string& folder_path, const std::string& extension_key,
                          std::int64_t size, bool track_folders) {
  add_to(extensions_, extension_key, {size, 1});
  if (!track_folders) return;
  // Consecutive files of one folder reuse the cached entry and skip the hash lookup. The null test
  // is needed because last_folder_ starts empty and would equal an empty folder_path before any
  // entry exists.
  if (last_direct_ == nullptr || folder_path != last_folder_) {
    last_folder_ = folder_path;
    last_direct_ = &direct_[folder_path];
  }
  last_direct_->first = saturating_add(last_direct_->first, size);
  last_direct_->second = saturating_add(last_direct_->second, 1);
}

// Spreads the direct sums over the ancestors once per folder rather than once per file. If "a/b"
// directly holds {30, 2}, the loop adds that to "a", the line after it to "a/b" itself, and the
// last step to ".". Files lying in the root count only for ".". The result is empty if add_file
// was called without track_folders.
std::unordered_map<std::string, SizeAndCount> ScanTotals::folder_totals() const {
  std::unordered_map<std::string, SizeAndCount> map;
  for (const auto& [folder, value] : direct_) {
    if (folder != ".") {
      for (std::size_t pos = folder.find('/'); pos != std::string::npos;
           pos = folder.find('/', pos + 1)) {
        add_to(map, folder.substr(0, pos), value);
      }
      add_to(map, folder, value);
    }
    add_to(map, ".", value);
  }
  return map;
}

std::int64_t sum_present_file_sizes(sqlite::Connection& conn, std::int64_t volume_id) {
  return count_of(
      conn,
      "SELECT COALESCE(SUM(size_bytes), 0) FROM files WHERE volume_id = ?1 AND is_present = 1",
      volume_id);
}

std::string complete_scan(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id,
                          const std::string& scan_time, bool mark_missing, const ScanTotals& totals,
                          bool skip_unchanged, const std::vector<std::int64_t>* seen_file_ids,
                          const WallClock& clock, bool files_changed) {
  if (mark_missing && seen_file_ids) {
    // The rows the scan did not see are exactly those whose last_seen_scan_id
    // is not this scan's.
    std::vector<std::int64_t> missing;
    {
      // The ids are collected first and the query is closed with this block, so the updates below
      // do not modify the table while it is being read.
      auto all = conn.prepare("SELECT id FROM files WHERE volume_id = ?1");
      all.bind(1, volume_id);
      while (all.step()) {
        std::int64_t id = all.get_int64(0);
        // The binary search depends on seen_file_ids being in ascending order; in an unsorted list
        // a seen file could be missed and marked as not present.
        if (!std::binary_search(seen_file_ids->begin(), seen_file_ids->end(), id))
          missing.push_back(id);
      }
    }
    auto mark = conn.prepare("UPDATE files SET is_present = 0, updated_at = ?1 WHERE id = ?2");
    if (!missing.empty()) files_changed = true;
    for (std::int64_t id : missing) {
      mark.bind_all(scan_time, id);
      mark.execute();
      // A statement must be reset before it can be bound again for the next id.
      mark.reset();
    }
  } else if (mark_missing) {
    // Comparing NULL with != gives NULL, not true, so rows that no scan has stamped need the IS
    // NULL test to be caught.
    auto files = conn.prepare(
        "UPDATE files SET is_present = 0, updated_at = ?1 WHERE volume_id = ?2 "
        "AND (last_seen_scan_id IS NULL OR last_seen_scan_id != ?3)");
    files.bind_all(scan_time, volume_id, scan_id);
    if (files.execute() > 0) files_changed = true;
  }
  if (mark_missing) {
    // The root row "." is left out, so it stays present even if this scan did not stamp it.
    auto folders = conn.prepare(
        "UPDATE folders SET is_present = 0, updated_at = ?1 WHERE volume_id = ?2 AND relative_path "
        "!= '.' "
        "AND (last_seen_scan_id IS NULL OR last_seen_scan_id != ?3)");
    folders.bind_all(scan_time, volume_id, scan_id);
    folders.execute();
  }

  // These counts must run after the marking above, otherwise files and folders that have just gone
  // missing would still be included.
  std::int64_t file_count = count_of(
      conn, "SELECT COUNT(*) FROM files WHERE volume_id = ?1 AND is_present = 1", volume_id);
  std::int64_t folder_count = count_of(
      conn, "SELECT COUNT(*) FROM folders WHERE volume_id = ?1 AND is_present = 1", volume_id);
  std::int64_t total_size = sum_present_file_sizes(conn, volume_id);
  // Read once, so that the volume row, the extension statistics and the returned value carry the
  // same time.
  std::string finished_at = util::now_rfc3339(clock);

  {
    auto stmt = conn.prepare(
        "UPDATE volumes SET status = 'mounted', file_count = ?1, folder_count = ?2, total_size = "
        "?3, "
        "last_scanned_at = ?4, updated_at = ?4 WHERE id = ?5");
    stmt.bind_all(file_count, folder_count, total_size, finished_at, volume_id);
    stmt.execute();
  }

  {
    // Without mark_missing, rows the scan did not see can still be present, and the gathered sums
    // know nothing of them; only the catalog gives full totals. With it, the caller must have
    // passed track_folders to add_file.
    auto map = mark_missing ? totals.folder_totals() : folder_totals_from_catalog(conn, volume_id);
    db::write_folder_totals(conn, volume_id, map, skip_unchanged);
  }

  {
    auto map = mark_missing ? totals.extensions() : extension_totals_from_catalog(conn, volume_id);
    db::write_extension_stats(conn, volume_id, map, finished_at);
  }

  if (files_changed) db::rebuild_day_stats(conn, volume_id);

  // Ends a transaction that was opened before this function. An exception from a step above skips
  // the commit, and the caller is left with the open transaction.
  conn.exec("COMMIT");
  return finished_at;
}

}  // namespace velmor::scanner
