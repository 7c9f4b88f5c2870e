#include "packages/imported_totals.h"

#include <limits>

namespace velmor::packages {
namespace {

using SizeAndCount = ImportedTotals::SizeAndCount;
using Totals = std::unordered_map<std::string, SizeAndCount>;

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

void add_to(Totals& totals, const std::string& key, std::int64_t size) {
  auto& entry = totals[key];
  entry.first = saturating_add(entry.first, size);
  entry.second = saturating_add(entry.second, 1);
}

// Every folder above a file path: "." and each leading run of components.
void add_to_ancestors(Totals& totals, const std::string& file_path, std::int64_t size) {
  add_to(totals, ".", size);
  std::string prefix;
  for (std::size_t slash = file_path.find('/'); slash != std::string::npos;
       slash = file_path.find('/', slash + 1)) {
    if (slash == 0) continue;
    prefix.assign(file_path, 0, slash);
    add_to(totals, prefix, size);
  }
}

// The key the statistics group a file under, as the SQL of
// recompute_imported_volume_totals forms it: SQLite's TRIM takes spaces only
// and its LOWER folds A to Z only.
std::string extension_key(const std::string& extension) {
  if (extension.find_first_not_of(' ') == std::string::npos) return "(none)";
  std::string key = extension;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::int64_t count_of(sqlite::Connection& conn, const char* sql, std::int64_t volume_id) {
  auto stmt = conn.prepare(sql);
  stmt.bind(1, volume_id);
  stmt.step();
  return stmt.get_int64(0);
}

// The volume's file, folder and size totals from its present rows (the
// indexes answer these without reading the rows).
void write_volume_totals(sqlite::Connection& conn, std::int64_t volume_id) {
  const std::int64_t files = count_of(
      conn, "SELECT COUNT(*) FROM files WHERE volume_id = ?1 AND is_present = 1", volume_id);
  const std::int64_t folders = count_of(
      conn, "SELECT COUNT(*) FROM folders WHERE volume_id = ?1 AND is_present = 1", volume_id);
  const std::int64_t size = count_of(
      conn,
      "SELECT COALESCE(SUM(size_bytes), 0) FROM files WHERE volume_id = ?1 AND is_present = 1",
      volume_id);
  auto stmt = conn.prepare(
      "UPDATE volumes SET file_count = ?1, folder_count = ?2, total_size = ?3 WHERE id = ?4");
  stmt.bind_all(files, folders, size, volume_id);
  stmt.execute();
}

}  // namespace

void recompute_imported_volume_totals(sqlite::Connection& conn, std::int64_t volume_id,
                                      const std::string& now) {
  write_volume_totals(conn, volume_id);
  {
    Totals totals;
    auto files = conn.prepare(
        "SELECT relative_path, size_bytes FROM files WHERE volume_id = ?1 AND is_present = 1");
    files.bind(1, volume_id);
    while (files.step()) add_to_ancestors(totals, files.get_text(0), files.get_int64(1));
    db::write_folder_totals(conn, volume_id, totals, false);
  }
  db::clear_extension_stats(conn, volume_id);
  auto stats = conn.prepare(
      "INSERT INTO volume_extension_stats (volume_id, extension, total_size, file_count, "
      "updated_at) SELECT ?1, CASE WHEN TRIM(extension) = '' THEN '(none)' ELSE "
      "LOWER(extension) END AS ext, COALESCE(SUM(size_bytes), 0), COUNT(*), ?2 FROM files "
      "WHERE volume_id = ?1 AND is_present = 1 GROUP BY ext");
  stats.bind_all(volume_id, now);
  stats.execute();
  db::rebuild_day_stats(conn, volume_id);
}

void ImportedTotals::add_file(const std::string& relative_path, const std::string& extension,
                              std::int64_t size_bytes, std::optional<std::int64_t> modified_at,
                              std::optional<std::int64_t> created_at_fs, bool present) {
  days_.add(modified_at, created_at_fs, size_bytes, present);
  if (!present) return;
  add_to_ancestors(folders_, relative_path, size_bytes);
  add_to(extensions_, extension_key(extension), size_bytes);
}

void ImportedTotals::write(sqlite::Connection& conn, std::int64_t volume_id,
                           const std::string& now) const {
  // The volume's sum comes first: where it overflows, the import fails as the
  // recount fails, and below it no extension's sum can overflow.
  write_volume_totals(conn, volume_id);
  db::write_folder_totals(conn, volume_id, folders_, false);
  db::write_extension_stats(conn, volume_id, extensions_, now);
  days_.write(conn, volume_id);
}

}  // namespace velmor::packages
