/*
 * Collects catalog rows into an IndexPackage and writes it to a file, either for one volume or for
 * the whole catalog. Both exports open their own connection and do their catalog reads inside one
 * read transaction. Only after that do they stamp the time and write the file, so an error while
 * collecting leaves the target untouched. Tags and smart folders refer to each other by name in
 * the package, and the counts returned are taken from what was collected.
 */
#include "packages/index_export.h"

#include <algorithm>
#include <set>

#include "packages/package_file.h"
#include "packages/volume_bundle.h"
#include "util/sqlite_row.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::packages {
namespace {

using sqlite::int_column;
using sqlite::opt_int_column;
using sqlite::opt_text_column;
using sqlite::text_column;

// Leaves exported_at unset; each export fills it in once its read transaction has ended.
IndexPackage package_header(std::string scope) {
  IndexPackage package;
  package.format = kPackageFormat;
  package.version = kPackageVersion;
  package.scope = std::move(scope);
  return package;
}

// Sorting comes first because std::unique drops only neighbouring duplicates. The comparison is by
// bytes, so "Work" and "work" both stay.
void sort_unique(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

// A stored JSON list of texts; anything else gives none.
std::optional<std::vector<std::string>> parse_text_list(const std::string& text) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an array and
  // so takes the same way out as a JSON object or number.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& element : json) {
    // One element of another type rejects the whole list. Returning nullopt rather than an empty
    // list lets the caller tell damage from a valid "[]" and choose its own default.
    if (!element.is_string()) return std::nullopt;
    out.push_back(element.get<std::string>());
  }
  return out;
}

// A stored JSON list of signed 64-bit integers; anything else gives none.
std::vector<std::int64_t> parse_id_list(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) return {};
  std::vector<std::int64_t> out;
  for (const auto& element : json) {
    // The parser keeps non-negative integers as unsigned, and is_number_integer is true for those
    // too, so this test must come first for the range check to run. 9223372036854775808 is one
    // above the signed maximum and empties the list.
    if (element.is_number_unsigned()) {
      const auto value = element.get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(INT64_MAX)) return {};
      out.push_back(static_cast<std::int64_t>(value));
    } else if (element.is_number_integer()) {
      out.push_back(element.get<std::int64_t>());
    } else {
      // A fraction, a text or 3.0 ends here, and the ids already gathered are dropped with it.
      return {};
    }
  }
  return out;
}

// The caller's connection in one read transaction for the whole collection,
// so the package shows the catalog at one moment.
template <class Fn>
void in_read_transaction(sqlite::Connection& conn, Fn&& fn) {
  // A deferred transaction takes its snapshot at the first read inside fn. If fn throws, the
  // commit is skipped and the exception reaches the caller.
  sqlite::Transaction tx(conn, "BEGIN DEFERRED");
  fn();
  tx.commit();
}

}  // namespace

// ordered_json keeps keys in insertion order, so the order of these assignments is the order in
// the output text.
nlohmann::ordered_json to_json(const ExportIndexesResult& result) {
  nlohmann::ordered_json out;
  out["filePath"] = result.file_path;
  out["volumes"] = result.volumes;
  out["files"] = result.files;
  out["folders"] = result.folders;
  out["tags"] = result.tags;
  out["smartFolders"] = result.smart_folders;
  return out;
}

std::vector<ExportTag> collect_export_tags(sqlite::Connection& conn) {
  // LOWER folds ASCII letters only. Names that differ just in case tie, and the id then keeps
  // their order stable.
  auto stmt = conn.cached(
      "SELECT name, color, created_at, updated_at FROM tags ORDER BY LOWER(name) ASC, id ASC");
  std::vector<ExportTag> tags;
  while (stmt->step()) {
    tags.push_back({text_column(*stmt, 0), opt_text_column(*stmt, 1), text_column(*stmt, 2),
                    text_column(*stmt, 3)});
  }
  return tags;
}

// Columns are read by position, so these indexes must change together with the SELECT in
// db_export_all_indexes.
ExportSmartFolder map_export_smart_folder_row(
    const sqlite::Statement& row, const std::unordered_map<std::int64_t, std::string>& tag_names) {
  ExportSmartFolder f;
  f.name = text_column(row, 0);
  f.color = opt_text_column(row, 1);
  f.query = text_column(row, 2);
  f.volume_uuid = opt_text_column(row, 3);
  for (const std::int64_t id : parse_id_list(text_column(row, 4))) {
    // An id without a tag is skipped. With tag 7 named "Zeta", the stored list [7,7,99] gives
    // "Zeta" twice here and once after sort_unique.
    if (const auto it = tag_names.find(id); it != tag_names.end())
      f.tag_names.push_back(it->second);
  }
  sort_unique(f.tag_names);
  f.extensions = parse_text_list(text_column(row, 5)).value_or(std::vector<std::string>{});
  f.min_size_bytes = opt_int_column(row, 6);
  f.max_size_bytes = opt_int_column(row, 7);
  f.modified_after = opt_text_column(row, 8);
  f.modified_before = opt_text_column(row, 9);
  f.modified_within_amount = opt_int_column(row, 10);
  f.modified_within_unit = opt_text_column(row, 11);
  f.include_missing = int_column(row, 12) == 1;
  // A damaged list falls back to both item types, whereas damaged extensions or folder paths
  // become empty. A valid "[]" stays empty in each case.
  f.item_types =
      parse_text_list(text_column(row, 13)).value_or(std::vector<std::string>{"file", "folder"});
  f.sort_by = text_column(row, 14);
  f.sort_direction = text_column(row, 15);
  f.folder_paths = parse_text_list(text_column(row, 16)).value_or(std::vector<std::string>{});
  f.include_tagged_folder_descendants = int_column(row, 17) == 1;
  f.created_at = text_column(row, 18);
  f.updated_at = text_column(row, 19);
  return f;
}

ExportIndexesResult db_export_volume_index(const db::Catalog& catalog, std::string_view volume_uuid,
                                           std::string_view file_path, const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  IndexPackage package = package_header("volume");
  in_read_transaction(conn, [&] {
    ExportVolumeBundle bundle = collect_volume_bundle(conn, volume_uuid);
    std::vector<std::string> used;
    for (const auto& link : bundle.file_tags) used.push_back(link.tag_name);
    for (const auto& link : bundle.folder_tags) used.push_back(link.tag_name);
    sort_unique(used);
    // Without linked tags the tags table need not be read.
    if (!used.empty()) {
      std::set<std::string> keys;
      // Links and tags are matched on the ASCII-folded name, so a link to "Work" also brings in a
      // separate tag "work". The loop below keeps the order of collect_export_tags.
      for (const auto& name : used) keys.insert(util::ascii_lower(name));
      for (auto& tag : collect_export_tags(conn)) {
        if (keys.count(util::ascii_lower(tag.name)) != 0) package.tags.push_back(std::move(tag));
      }
    }
    package.volumes.push_back(std::move(bundle));
  });
  package.exported_at = util::now_rfc3339(clock);
  // Runs after the transaction, so no read snapshot is held during file output.
  write_index_package(file_path, package);

  // The local bundle was moved into the package, so the counts are read from there. They include
  // rows marked as not present.
  const ExportVolumeBundle& bundle = package.volumes.front();
  return ExportIndexesResult{std::string(file_path),
                             1,
                             static_cast<std::int64_t>(bundle.files.size()),
                             static_cast<std::int64_t>(bundle.folders.size()),
                             static_cast<std::int64_t>(package.tags.size()),
                             0};
}

ExportIndexesResult db_export_all_indexes(const db::Catalog& catalog, std::string_view file_path,
                                          const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  IndexPackage package = package_header("all");
  ExportIndexesResult result{std::string(file_path)};
  in_read_transaction(conn, [&] {
    // The uuids are read to the end and their statement is closed before the first bundle is
    // collected on the same connection.
    std::vector<std::string> uuids;
    {
      auto stmt = conn.prepare("SELECT uuid FROM volumes ORDER BY id ASC");
      while (stmt.step()) uuids.push_back(text_column(stmt, 0));
    }
    for (const auto& uuid : uuids) {
      package.volumes.push_back(collect_volume_bundle(conn, uuid));
      result.files += static_cast<std::int64_t>(package.volumes.back().files.size());
      result.folders += static_cast<std::int64_t>(package.volumes.back().folders.size());
    }
    package.tags = collect_export_tags(conn);

    // Smart folders store tag ids, which mean something only within this catalog, so the package
    // carries names. ExportTag has no id, hence the second read of the tags table.
    std::unordered_map<std::int64_t, std::string> tag_names;
    {
      auto stmt = conn.prepare("SELECT id, name FROM tags");
      while (stmt.step()) tag_names.emplace(int_column(stmt, 0), text_column(stmt, 1));
    }
    // The column order is a contract with map_export_smart_folder_row, which reads positions 0 to
    // 19.
    auto stmt = conn.prepare(
        "SELECT name, color, query, volume_uuid, tag_ids_json, extensions_json, min_size_bytes, "
        "max_size_bytes, modified_after, modified_before, modified_within_amount, "
        "modified_within_unit, include_missing, item_types_json, sort_by, sort_direction, "
        "folder_paths_json, include_tagged_folder_descendants, created_at, updated_at "
        "FROM smart_folders ORDER BY LOWER(name) ASC, id ASC");
    while (stmt.step())
      package.smart_folders.push_back(map_export_smart_folder_row(stmt, tag_names));
  });
  package.exported_at = util::now_rfc3339(clock);
  write_index_package(file_path, package);

  result.volumes = static_cast<std::int64_t>(package.volumes.size());
  result.tags = static_cast<std::int64_t>(package.tags.size());
  result.smart_folders = static_cast<std::int64_t>(package.smart_folders.size());
  return result;
}

ExportIndexesResult db_export_volume_index(const db::Catalog& catalog,
                                           const ExportVolumeIndexRequest& request,
                                           const WallClock& clock) {
  return db_export_volume_index(catalog, request.volume_uuid, request.file_path, clock);
}

ExportIndexesResult db_export_all_indexes(const db::Catalog& catalog,
                                          const ExportAllIndexesRequest& request,
                                          const WallClock& clock) {
  return db_export_all_indexes(catalog, request.file_path, clock);
}

}  // namespace velmor::packages
