// TEMPORARY: see organize_standin.h.
#include "packages/organize_standin.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::organize {

// Looks a tag up in three steps: the cache, then the tags table, then a new row. A repeated name
// costs no query after its first resolution. A cache hit returns before the color is considered,
// so a color can take effect only on the call that first resolves the name with this cache.
std::int64_t db_resolve_import_tag(sqlite::Connection& conn, ImportTagCache& cache,
                                   const std::string& name, const std::optional<std::string>& color,
                                   ImportIndexesResult& result) {
  const std::string trimmed = util::trim_unicode(name);
  if (trimmed.empty()) throw Error("Tag name cannot be empty");
  // Both the key and SQLite's built-in LOWER fold ASCII letters only, so cache and table agree: "
  // Work " and "work" share one tag, while "É" and "é" stay two.
  const std::string key = util::ascii_lower(trimmed);
  if (const auto hit = cache.find(key); hit != cache.end()) return hit->second;
  const auto given = util::trim_to_optional(color);
  auto stmt = conn.cached("SELECT id, color FROM tags WHERE LOWER(name) = LOWER(?1)");
  stmt->bind(1, trimmed);
  if (stmt->step()) {
    const std::int64_t id = stmt->get_int64(0);
    const auto stored = stmt->get_opt_text(1);
    // The reset ends the read on the cached statement before the same table is updated.
    stmt->reset();
    // A color already stored wins over the imported one; the import only fills in a missing or
    // empty color.
    if ((!stored || stored->empty()) && given) {
      conn.execute("UPDATE tags SET color = ?1, updated_at = ?2 WHERE id = ?3", *given,
                   util::now_rfc3339(), id);
    }
    cache.emplace(key, id);
    return id;
  }
  stmt->reset();
  // The name goes in trimmed but with its case kept. Binding ?3 twice gives both timestamps the
  // same value.
  conn.execute("INSERT INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
               trimmed, given, util::now_rfc3339());
  // Must directly follow the INSERT, because another insert on this connection would change the
  // value.
  const std::int64_t id = conn.last_insert_rowid();
  cache.emplace(key, id);
  ++result.imported_tags;
  return id;
}

namespace {

template <class T>
std::string sorted_json(std::vector<T> values) {
  // Sorting comes first because std::unique drops only neighbouring duplicates: {3, 1, 3} becomes
  // [1,3]. Equal sets thus give identical text whatever their input order, and an empty list gives
  // [].
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return nlohmann::json(values).dump();
}

}  // namespace

// Only an empty name is refused explicitly; other unusable values are dropped or replaced by a
// default.
SmartFolderDefinition normalize_smart_folder_input(
    const std::string& name, const std::optional<std::string>& color,
    const std::optional<std::string>& query, const std::optional<std::string>& volume_uuid,
    const std::optional<std::vector<std::int64_t>>& tag_ids,
    const std::optional<std::vector<std::string>>& extensions,
    std::optional<std::int64_t> min_size_bytes, std::optional<std::int64_t> max_size_bytes,
    const std::optional<std::string>& modified_after,
    const std::optional<std::string>& modified_before,
    std::optional<std::int64_t> modified_within_amount,
    const std::optional<std::string>& modified_within_unit, bool include_missing,
    const std::optional<std::vector<std::string>>& item_types,
    const std::optional<std::string>& sort_by, const std::optional<std::string>& sort_direction,
    const std::optional<std::vector<std::string>>& folder_paths,
    bool include_tagged_folder_descendants) {
  SmartFolderDefinition d;
  d.name = util::trim_unicode(name);
  if (d.name.empty()) throw Error("Smart Folder name is required");
  std::vector<std::int64_t> ids;
  for (auto id : tag_ids.value_or(std::vector<std::int64_t>{}))
    if (id > 0) ids.push_back(id);
  d.tag_ids_json = sorted_json(ids);
  std::vector<std::string> exts;
  for (const auto& e : extensions.value_or(std::vector<std::string>{})) {
    std::string t = util::trim_unicode(e);
    // Strips all leading dots but keeps inner ones: "..TAR.GZ" ends up as "tar.gz", and "..."
    // becomes empty and is skipped.
    t.erase(0, t.find_first_not_of('.') == std::string::npos ? t.size() : t.find_first_not_of('.'));
    if (!t.empty()) exts.push_back(util::ascii_lower(t));
  }
  d.extensions_json = sorted_json(exts);
  bool file = false, folder = false;
  for (const auto& t : item_types.value_or(std::vector<std::string>{})) {
    const std::string v = util::ascii_lower(util::trim_unicode(t));
    file = file || v == "file";
    folder = folder || v == "folder";
  }
  // With no recognised type, whether the list was absent, empty or unknown, both are selected, so
  // the result never excludes everything.
  if (!file && !folder) file = folder = true;
  std::vector<std::string> types;
  if (file) types.push_back("file");
  if (folder) types.push_back("folder");
  d.item_types_json = nlohmann::json(types).dump();
  std::vector<std::string> paths;
  for (const auto& p : folder_paths.value_or(std::vector<std::string>{})) {
    std::string t = util::trim_unicode(p);
    std::replace(t.begin(), t.end(), '\\', '/');
    const auto b = t.find_first_not_of('/');
    if (b == std::string::npos) continue;
    // For "/a/b/" b is 1 and the last non-slash is at 3, so three characters remain: "a/b". Case
    // and inner slashes are left as they are.
    t = t.substr(b, t.find_last_not_of('/') - b + 1);
    paths.push_back(t);
  }
  d.folder_paths_json = sorted_json(paths);
  const std::string sort = sort_by ? util::trim_unicode(*sort_by) : "";
  // The comparison is case-sensitive, so "Name" falls back to "modified".
  d.sort_by =
      (sort == "name" || sort == "size" || sort == "path" || sort == "volume") ? sort : "modified";
  d.sort_direction =
      sort_direction && util::trim_unicode(*sort_direction) == "asc" ? "asc" : "desc";
  d.color = util::trim_to_optional(color);
  d.query = query ? util::trim_unicode(*query) : "";
  d.volume_uuid = util::trim_to_optional(volume_uuid);
  // Zero is a valid bound; a negative one is left unset.
  if (min_size_bytes && *min_size_bytes >= 0) d.min_size_bytes = min_size_bytes;
  if (max_size_bytes && *max_size_bytes >= 0) d.max_size_bytes = max_size_bytes;
  d.modified_after = util::trim_to_optional(modified_after);
  d.modified_before = util::trim_to_optional(modified_before);
  if (modified_within_amount && *modified_within_amount > 0)
    d.modified_within_amount = modified_within_amount;
  // Amount and unit are checked separately, so 7 with an unknown unit leaves the amount set and
  // the unit unset.
  if (auto unit = util::trim_to_optional(modified_within_unit)) {
    const std::string u = util::unicode_lower(*unit);
    if (u == "hours" || u == "days" || u == "weeks" || u == "months" || u == "years")
      d.modified_within_unit = u;
  }
  d.include_missing = include_missing;
  d.include_tagged_folder_descendants = include_tagged_folder_descendants;
  return d;
}

}  // namespace velmor::organize
