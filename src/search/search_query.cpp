/*
 * Turns a search request into SQL text and the parameters that go with it. derive_criteria comes
 * first: it normalizes the request, picks how names are matched and yields the SearchCriteria that
 * the statement builders take. file_part_body and folder_part_body then write the FROM and WHERE
 * of each half, and build_search_statement joins them into one page. The other file builders reuse
 * file_part_body with the name match switched off and put another row source in front. Throughout,
 * parameters are appended in the order of their question marks, because bind_params binds purely
 * by position.
 */
#include "search/search_query.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "db/search_index.h"
#include "search/criteria.h"
#include "search/id_set.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::search {

namespace {

using util::trim_unicode;

// SQLite integers are signed 64-bit, so this is the largest size a parameter can hold.
constexpr std::int64_t kMaxBind = std::numeric_limits<std::int64_t>::max();

// A plain cast would turn 2^63 into a negative number, and a minimum size would then let every
// file through; here it becomes 2^63 - 1.
std::int64_t clamp_size(std::uint64_t value) {
  return value > static_cast<std::uint64_t>(kMaxBind) ? kMaxBind : static_cast<std::int64_t>(value);
}

// A trigram index holds runs of three characters, so a term of two, such as "ab", cannot be looked
// up in it. Text without any term counts as unfit too, since all_of would accept an empty list.
bool every_term_has_three(std::string_view text) {
  const auto terms = split_terms(text);
  if (terms.empty()) return false;
  return std::all_of(terms.begin(), terms.end(),
                     [](const std::string& t) { return code_point_count(t) >= 3; });
}

// Full-text only when every term can be matched by trigrams; a shorter
// term falls back to the pattern of the whole text.
NameMode decide_mode(sqlite::Connection& conn, const std::string& text, const char* flag_key) {
  // The whole text is measured here, not its terms: "ab" is matched at the start of names only,
  // while "ab report" goes on to the checks below.
  if (code_point_count(text) < 3) return NameMode::kPrefix;
  if (!every_term_has_three(text)) return NameMode::kContains;
  // Until the flag is set the index is not consulted, and the slower LIKE over the names answers
  // instead.
  return db::read_meta_flag(conn, flag_key) ? NameMode::kFullText : NameMode::kContains;
}

// Absent and blank text both mean no bound on that side.
std::optional<std::int64_t> date_bound(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string trimmed = trim_unicode(*text);
  if (trimmed.empty()) return std::nullopt;
  return util::parse_date_text(trimmed);
}

// The result is bound as a parameter. The two LIKE forms differ only in the leading wildcard: "ab"
// gives "%ab%" or "ab%". Their text is escaped, so the statement must say ESCAPE '\'.
std::string name_pattern(NameMode mode, const std::string& text) {
  switch (mode) {
    case NameMode::kFullText:
      return build_fts_match_expression(text);
    case NameMode::kContains:
      return "%" + escape_like(text) + "%";
    case NameMode::kPrefix:
      return escape_like(text) + "%";
    case NameMode::kNone:
      break;
  }
  return {};
}

// Every ASCII-case spelling of a short prefix, as LIKE would accept them.
std::vector<std::string> case_variants(const std::string& prefix) {
  // Starts with one empty head so the first character has something to extend. Each letter doubles
  // the list: "ab" gives ab, aB, Ab, AB, and "a1" gives a1, A1. That growth is why this suits only
  // short prefixes.
  std::vector<std::string> out{""};
  for (char c : prefix) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    std::vector<std::string> next;
    for (const auto& head : out) {
      if (letter) {
        // Bit 0x20 is the only difference between the two cases of an ASCII letter; bytes of
        // longer UTF-8 characters take the other branch unchanged.
        next.push_back(head + static_cast<char>(c | 0x20));
        next.push_back(head + static_cast<char>(c & ~0x20));
      } else {
        next.push_back(head + c);
      }
    }
    out = std::move(next);
  }
  return out;
}

// Upper bound of the byte range of strings that start with prefix.
std::optional<std::string> prefix_end(std::string prefix) {
  // Raises the last byte by one, so "ab" ends before "ac". A byte of 0xFF cannot be raised and is
  // dropped in favour of the one before it; if nothing is left, the range has no upper end.
  while (!prefix.empty()) {
    auto last = static_cast<unsigned char>(prefix.back());
    if (last < 0xFF) {
      prefix.back() = static_cast<char>(last + 1);
      return prefix;
    }
    prefix.pop_back();
  }
  return std::nullopt;
}

// The index range form of `normalized_name LIKE prefix || '%'`.
void append_prefix_ranges(SqlPart& part, const std::string& prefix) {
  // Comparison with >= and < is exact on case, so each spelling needs its own range: "a" gives a
  // to b and A to B, joined by OR. The condition is appended without outer parentheses, so a
  // caller that adds an AND must wrap it, as file_name_probe_statement does.
  const auto variants = case_variants(prefix);
  std::string cond;
  std::vector<SqlParam> params;
  for (const auto& v : variants) {
    if (!cond.empty()) cond += " OR ";
    auto end = prefix_end(v);
    // An empty prefix matches every name and binds nothing.
    if (v.empty()) {
      cond += "1 = 1";
      continue;
    }
    cond += "(normalized_name >= ?";
    params.emplace_back(v);
    if (end) {
      cond += " AND normalized_name < ?";
      params.emplace_back(*end);
    }
    cond += ")";
  }
  part.sql += cond;
  for (auto& p : params) part.params.push_back(std::move(p));
}

// A whole list travels as one JSON parameter read by json_each, so the SQL text stays the same
// whatever the length of the list.
std::string json_array(const std::vector<std::int64_t>& ids) { return nlohmann::json(ids).dump(); }
std::string json_array(const std::vector<std::string>& texts) {
  return nlohmann::json(texts).dump();
}

// Byte-exact "path is p or lies below p".
std::string subtree_test(const std::string& path_expr, const std::string& root_expr) {
  // '0' is the byte right after '/', so the range from "a/" up to "a0" holds exactly the paths
  // below "a": "a/b" is in, "ab" and "a-b" are not. The equality adds "a" itself. Both arguments
  // are SQL expressions and go into the text as they are.
  return "(" + path_expr + " = " + root_expr + " OR (" + path_expr + " >= " + root_expr +
         " || '/' AND " + path_expr + " < " + root_expr + " || '0'))";
}

// The first fifteen columns follow search_item_from_row. UNION ALL pairs columns by position, so
// this list and kFolderColumns must change together. The sort_ names are picked in
// build_search_statement by adding the sort key to "sort_".
constexpr const char* kFileColumns =
    "SELECT f.id AS id, 'file' AS item_type, v.uuid AS volume_uuid, v.name AS volume_name, "
    "v.label AS volume_label, v.status AS volume_status, v.root_path AS volume_root_path, "
    "f.relative_path AS relative_path, COALESCE(fo.relative_path, '.') AS folder_relative_path, "
    "f.name AS name, f.extension AS extension, f.size_bytes AS size_bytes, "
    "f.created_at_fs AS created_at, f.modified_at AS modified_at, f.is_present AS is_present, "
    "LOWER(f.name) AS sort_name, f.size_bytes AS sort_size, LOWER(f.relative_path) AS sort_path, "
    "LOWER(v.name) AS sort_volume, f.created_at_fs AS sort_created, "
    "f.modified_at AS sort_modified ";

// Ids of the folders that are one of the listed paths or lie below one of
// them (exact byte prefix; "." is only the root itself), on every volume.
constexpr const char* kSubtreeFolderIds =
    "SELECT sf.id FROM json_each(?) fp CROSS JOIN volumes sv CROSS JOIN folders sf ON "
    "sf.volume_id = sv.id AND sf.relative_path = fp.value "
    "UNION ALL SELECT sf.id FROM json_each(?) fp CROSS JOIN volumes sv CROSS JOIN folders sf ON "
    "sf.volume_id = sv.id AND fp.value <> '.' AND sf.relative_path >= fp.value || '/' AND "
    "sf.relative_path < fp.value || '0'";

// strftime returns text, and SQLite ranks text above any integer, so without the cast a comparison
// with a bound number of seconds would not go by value.
constexpr const char* kFolderCreated = "CAST(strftime('%s', fo.created_at) AS INTEGER)";
constexpr const char* kFolderUpdated = "CAST(strftime('%s', fo.updated_at) AS INTEGER)";

// Folders have no extension or size; the empty string and 0 hold those places so the columns still
// line up with the file list.
constexpr const char* kFolderColumns =
    "SELECT fo.id AS id, 'folder' AS item_type, v.uuid AS volume_uuid, v.name AS volume_name, "
    "v.label AS volume_label, v.status AS volume_status, v.root_path AS volume_root_path, "
    "fo.relative_path AS relative_path, "
    "COALESCE(fo.parent_relative_path, '.') AS folder_relative_path, fo.name AS name, "
    "'' AS extension, 0 AS size_bytes, "
    "CAST(strftime('%s', fo.created_at) AS INTEGER) AS created_at, "
    "CAST(strftime('%s', fo.updated_at) AS INTEGER) AS modified_at, fo.is_present AS is_present, "
    "LOWER(fo.name) AS sort_name, 0 AS sort_size, LOWER(fo.relative_path) AS sort_path, "
    "LOWER(v.name) AS sort_volume, CAST(strftime('%s', fo.created_at) AS INTEGER) AS sort_created, "
    "CAST(strftime('%s', fo.updated_at) AS INTEGER) AS sort_modified ";

// Leaves out the sort_ columns, which serve only the ordering inside the statement.
constexpr const char* kItemColumns =
    "SELECT items.id, items.item_type, items.volume_uuid, items.volume_name, items.volume_label, "
    "items.volume_status, items.volume_root_path, items.relative_path, "
    "items.folder_relative_path, items.name, items.extension, items.size_bytes, "
    "items.created_at, items.modified_at, items.is_present ";

// Each expression must equal the sort_ column of the same key in kFileColumns. The page is chosen
// by this one and ordered again by that one, so a difference would shuffle rows within a page.
std::string file_sort_expression(const std::string& key) {
  if (key == "name") return "LOWER(f.name)";
  if (key == "size") return "f.size_bytes";
  if (key == "path") return "LOWER(f.relative_path)";
  if (key == "volume") return "LOWER(v.name)";
  if (key == "created") return "f.created_at_fs";
  return "f.modified_at";
}

// Keeps to kFolderColumns in the same way. By size all folders tie at 0, so the later sort terms
// decide their order.
std::string folder_sort_expression(const std::string& key) {
  if (key == "name") return "LOWER(fo.name)";
  if (key == "size") return "0";
  if (key == "path") return "LOWER(fo.relative_path)";
  if (key == "volume") return "LOWER(v.name)";
  if (key == "created") return kFolderCreated;
  return kFolderUpdated;
}

}  // namespace

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. "né" is
// three bytes and counts as 2.
std::size_t code_point_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Makes the LIKE wildcards literal: "50%_a" becomes "50\%\_a". The backslash is escaped as well,
// or one typed by the user would swallow the character after it.
std::string escape_like(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

// One object for the whole process, built on the first call. The reference can be written through,
// and a change holds for every later caller.
PlanThresholds& plan_thresholds() {
  static PlanThresholds thresholds;
  return thresholds;
}

// Only what narrows by name, size, tag, extension, folder or date counts. A volume, item types,
// sorting and the missing or system switches do not. Values that are present but blank are treated
// as absent.
bool has_no_criteria(const SearchFilesRequest& r) {
  if (!trim_unicode(r.query).empty()) return false;
  if (r.min_size_bytes || r.max_size_bytes) return false;
  // Ids of zero or below do not count, in line with derive_criteria, which collects only the
  // positive ones.
  if (r.tag_ids &&
      std::any_of(r.tag_ids->begin(), r.tag_ids->end(), [](std::int64_t id) { return id > 0; }))
    return false;
  if (r.extensions && !normalize_search_extensions(*r.extensions).empty()) return false;
  if (r.folder_paths && std::any_of(r.folder_paths->begin(), r.folder_paths->end(),
                                    [](const std::string& p) { return !trim_unicode(p).empty(); }))
    return false;
  if (r.modified_after && !trim_unicode(*r.modified_after).empty()) return false;
  if (r.modified_before && !trim_unicode(*r.modified_before).empty()) return false;
  return true;
}

// Reads the connection only for the two full-text flags, and only when there is a query; the rest
// comes from the request alone.
SearchCriteria derive_criteria(sqlite::Connection& conn, const SearchFilesRequest& r) {
  SearchCriteria c;
  c.trimmed_query = trim_unicode(r.query);
  c.normalized_query = util::normalize_name(c.trimmed_query);
  c.folder_query = util::unicode_lower(c.trimmed_query);
  // Files and folders are decided apart, since each has its own form of the text and its own index
  // flag. One may use full-text while the other uses LIKE. A blank query leaves both modes at
  // their default.
  if (!c.trimmed_query.empty()) {
    c.file_mode = decide_mode(conn, c.normalized_query, db::kFilesFtsReadyKey);
    c.folder_mode = decide_mode(conn, c.folder_query, db::kFoldersFtsReadyKey);
  }
  c.include_files = search_includes_files(r.item_types);
  c.include_folders = search_includes_folders(r.item_types);
  // An extension or size filter shuts folders out altogether, rather than testing the placeholder
  // values that stand in their rows.
  c.folder_part_allowed = c.include_folders && (!r.extensions || r.extensions->empty()) &&
                          !r.min_size_bytes && !r.max_size_bytes;
  c.include_missing = r.include_missing.value_or(false);
  // Without the field, missing items are left out but system files are kept.
  c.exclude_system = !r.include_system_files.value_or(true);
  c.descendant_tags = r.include_tagged_folder_descendants.value_or(false);
  c.volume_uuid = r.volume_uuid;
  if (r.min_size_bytes) c.min_size = clamp_size(*r.min_size_bytes);
  if (r.max_size_bytes) c.max_size = clamp_size(*r.max_size_bytes);
  if (r.tag_ids) c.tag_ids = collect_positive_ids(*r.tag_ids);
  if (r.extensions) c.extensions = normalize_search_extensions(*r.extensions);
  if (r.folder_paths) {
    c.folder_paths = normalize_folder_paths(*r.folder_paths);
    // The order matters beyond removing duplicates: file_filter_id_statements looks for "." with a
    // binary search.
    std::sort(c.folder_paths.begin(), c.folder_paths.end());
    c.folder_paths.erase(std::unique(c.folder_paths.begin(), c.folder_paths.end()),
                         c.folder_paths.end());
  }
  c.created_time = r.time_field && *r.time_field == "created";
  c.after = date_bound(r.modified_after);
  c.before = date_bound(r.modified_before);
  if (r.sort_by) {
    const std::string trimmed = trim_unicode(*r.sort_by);
    // Blank text and "none" in any case mean unsorted.
    c.has_sort = !trimmed.empty() && !util::ascii_equals_ignore_case(trimmed, "none");
  }
  c.sort_key = search_sort_key(r.sort_by);
  // Only the exact text "asc" sorts upwards; anything else, or nothing, sorts downwards.
  c.ascending = r.sort_direction && *r.sort_direction == "asc";
  // Without a limit a page holds 100 rows; 0 becomes 1 and 5000 becomes 1000.
  c.limit = std::clamp<std::int64_t>(r.limit.value_or(100), 1, 1000);
  c.offset = r.offset.value_or(0);
  return c;
}

// Returns everything from FROM to the last condition, without a column list, so callers put their
// own SELECT in front and may append further AND terms. In keys_only mode the folder join is
// dropped where nothing needs it, and then columns of fo must not be selected.
SqlPart file_part_body(const SearchCriteria& c, bool keys_only) {
  SqlPart p;
  // Name-index matches come in name order; a count or a sort reads every one,
  // and reads the rows much faster in id order.
  const char* id_order = keys_only ? " ORDER BY id" : "";
  switch (c.file_mode) {
    case NameMode::kNone:
      // Callers that swap the row source cut off exactly this text, so it must stay equal to their
      // kSource.
      p.sql = "FROM files f";
      break;
    case NameMode::kFullText:
      // SQLite never reorders the tables of a CROSS JOIN, so the matched names drive the loop and
      // each file is fetched by its id.
      p.sql =
          "FROM (SELECT rowid FROM files_name_fts WHERE normalized_name MATCH ?) fts "
          "CROSS JOIN files f ON f.id = fts.rowid";
      p.params.emplace_back(name_pattern(c.file_mode, c.normalized_query));
      break;
    case NameMode::kContains:
      p.sql = "FROM (SELECT id FROM files WHERE normalized_name LIKE ? ESCAPE '\\'";
      p.params.emplace_back(name_pattern(c.file_mode, c.normalized_query));
      p.sql += id_order;
      p.sql += ") sub CROSS JOIN files f ON f.id = sub.id";
      break;
    case NameMode::kPrefix:
      // The range condition stands alone in this WHERE, so its ORs need no parentheses.
      p.sql = "FROM (SELECT id FROM files WHERE ";
      append_prefix_ranges(p, c.normalized_query);
      p.sql += id_order;
      p.sql += ") sub CROSS JOIN files f ON f.id = sub.id";
      break;
  }
  // One folder row at most per file: counts and sort keys need it only for the
  // inherited-tag test.
  if (!keys_only || (!c.tag_ids.empty() && c.descendant_tags)) {
    p.sql += " LEFT JOIN folders fo ON fo.id = f.folder_id";
  }
  // Without inheritance a plain join on the tagged ids is enough. DISTINCT keeps a file that
  // carries two of the wanted tags from appearing, and being counted, twice.
  if (!c.tag_ids.empty() && !c.descendant_tags) {
    p.sql +=
        " JOIN (SELECT DISTINCT entity_id FROM item_tags WHERE entity_type = 'file' AND tag_id IN "
        "(SELECT value FROM json_each(?))) itf ON itf.entity_id = f.id";
    p.params.emplace_back(json_array(c.tag_ids));
  }
  // The always-true condition lets every filter below start with AND, whichever of them come
  // first.
  p.sql += " JOIN volumes v ON v.id = f.volume_id WHERE 1 = 1";
  if (c.volume_uuid) {
    p.sql += " AND v.uuid = ?";
    p.params.emplace_back(*c.volume_uuid);
  }
  if (!c.include_missing) p.sql += " AND f.is_present = 1";
  if (c.exclude_system) append_system_path_exclusion(p.sql, "f.relative_path", "f.name");
  if (c.min_size) {
    p.sql += " AND f.size_bytes >= ?";
    p.params.emplace_back(*c.min_size);
  }
  if (c.max_size) {
    p.sql += " AND f.size_bytes <= ?";
    p.params.emplace_back(*c.max_size);
  }
  if (!c.extensions.empty()) {
    p.sql += " AND f.extension IN (SELECT value FROM json_each(?))";
    p.params.emplace_back(json_array(c.extensions));
  }
  // A file without a folder row counts as lying in the root.
  const std::string folder_path = "COALESCE(fo.relative_path, '.')";
  // A file passes if it carries a wanted tag itself or lies in or below a folder of the same
  // volume that does. A tagged "." covers its whole volume and needs its own test, because paths
  // do not start with "./". EXISTS yields each file once however many tags match.
  if (!c.tag_ids.empty() && c.descendant_tags) {
    p.sql +=
        " AND (EXISTS (SELECT 1 FROM item_tags it WHERE it.entity_type = 'file' AND "
        "it.entity_id = f.id AND it.tag_id IN (SELECT value FROM json_each(?)))"
        " OR EXISTS (SELECT 1 FROM item_tags it JOIN folders tf ON it.entity_type = 'folder' AND "
        "it.entity_id = tf.id WHERE it.tag_id IN (SELECT value FROM json_each(?))"
        " AND tf.volume_id = f.volume_id AND (tf.relative_path = '.' OR " +
        subtree_test(folder_path, "tf.relative_path") + ")))";
    // Bound twice, once for the file's own tags and once for those of the folders.
    p.params.emplace_back(json_array(c.tag_ids));
    p.params.emplace_back(json_array(c.tag_ids));
  }
  if (!c.folder_paths.empty()) {
    // The folder ids of the listed subtrees are collected once per statement;
    // a file without a folder row lies in ".".
    p.sql += std::string(" AND (f.folder_id IN (") + kSubtreeFolderIds +
             ") OR (f.folder_id IS NULL AND '.' IN (SELECT value FROM json_each(?))))";
    // Three question marks take the same list: two inside kSubtreeFolderIds and one in the test
    // for files without a folder row.
    for (int i = 0; i < 3; ++i) p.params.emplace_back(json_array(c.folder_paths));
  }
  // Both ends are inclusive. A file whose time is NULL fails either comparison, so it drops out as
  // soon as one bound is set.
  const char* time = c.created_time ? "f.created_at_fs" : "f.modified_at";
  if (c.after) {
    p.sql += fmt::format(" AND {} >= ?", time);
    p.params.emplace_back(*c.after);
  }
  if (c.before) {
    p.sql += fmt::format(" AND {} <= ?", time);
    p.params.emplace_back(*c.before);
  }
  return p;
}

// The folder counterpart of file_part_body, with the same rules on volume, presence, tags and
// dates. It has no extension or size tests, because derive_criteria rules the folder part out when
// those are given.
SqlPart folder_part_body(const SearchCriteria& c) {
  SqlPart p;
  switch (c.folder_mode) {
    case NameMode::kNone:
      p.sql = "FROM folders fo";
      break;
    case NameMode::kFullText:
      p.sql =
          "FROM (SELECT rowid FROM folders_name_fts WHERE name MATCH ?) ftsfo "
          "CROSS JOIN folders fo ON fo.id = ftsfo.rowid";
      p.params.emplace_back(name_pattern(c.folder_mode, c.folder_query));
      break;
    // One statement serves both modes; name_pattern alone decides whether the text may stand
    // anywhere or only at the start.
    case NameMode::kContains:
    case NameMode::kPrefix:
      p.sql =
          "FROM (SELECT id FROM folders WHERE LOWER(name) LIKE ? ESCAPE '\\') sub "
          "CROSS JOIN folders fo ON fo.id = sub.id";
      p.params.emplace_back(name_pattern(c.folder_mode, c.folder_query));
      break;
  }
  if (!c.tag_ids.empty() && !c.descendant_tags) {
    p.sql +=
        " JOIN (SELECT DISTINCT entity_id FROM item_tags WHERE entity_type = 'folder' AND tag_id "
        "IN (SELECT value FROM json_each(?))) itfo ON itfo.entity_id = fo.id";
    p.params.emplace_back(json_array(c.tag_ids));
  }
  p.sql += " JOIN volumes v ON v.id = fo.volume_id WHERE 1 = 1";
  if (c.volume_uuid) {
    p.sql += " AND v.uuid = ?";
    p.params.emplace_back(*c.volume_uuid);
  }
  if (!c.include_missing) p.sql += " AND fo.is_present = 1";
  if (c.exclude_system) append_system_path_exclusion(p.sql, "fo.relative_path", "fo.name");
  if (!c.tag_ids.empty() && c.descendant_tags) {
    // As for files, but the folder's own path is tested, so a folder inherits from a tagged folder
    // above it on the same volume.
    p.sql +=
        " AND (EXISTS (SELECT 1 FROM item_tags it WHERE it.entity_type = 'folder' AND "
        "it.entity_id = fo.id AND it.tag_id IN (SELECT value FROM json_each(?)))"
        " OR EXISTS (SELECT 1 FROM item_tags it JOIN folders tf ON it.entity_type = 'folder' AND "
        "it.entity_id = tf.id WHERE it.tag_id IN (SELECT value FROM json_each(?))"
        " AND tf.volume_id = fo.volume_id AND (tf.relative_path = '.' OR " +
        subtree_test("fo.relative_path", "tf.relative_path") + ")))";
    p.params.emplace_back(json_array(c.tag_ids));
    p.params.emplace_back(json_array(c.tag_ids));
  }
  if (!c.folder_paths.empty()) {
    p.sql += std::string(" AND fo.id IN (") + kSubtreeFolderIds + ")";
    // Two copies are enough here, as folders need no test for a missing folder row.
    for (int i = 0; i < 2; ++i) p.params.emplace_back(json_array(c.folder_paths));
  }
  const char* time = c.created_time ? kFolderCreated : kFolderUpdated;
  if (c.after) {
    p.sql += fmt::format(" AND {} >= ?", time);
    p.params.emplace_back(*c.after);
  }
  if (c.before) {
    p.sql += fmt::format(" AND {} <= ?", time);
    p.params.emplace_back(*c.before);
  }
  return p;
}

// Gives only the ids whose name matches, with no other filter applied. Pattern matches inside a
// name and searches without a name have no index to walk, so they return nothing.
std::optional<SqlPart> file_name_id_statement(const SearchCriteria& c) {
  SqlPart p;
  if (c.file_mode == NameMode::kFullText) {
    p.sql = "SELECT rowid AS id FROM files_name_fts WHERE normalized_name MATCH ?";
    p.params.emplace_back(name_pattern(c.file_mode, c.normalized_query));
    return p;
  }
  if (c.file_mode != NameMode::kPrefix) return std::nullopt;
  // INDEXED BY makes SQLite refuse the statement if it cannot use that index, instead of quietly
  // scanning the table.
  p.sql = "SELECT id FROM files INDEXED BY idx_files_normalized_name WHERE ";
  append_prefix_ranges(p, c.normalized_query);
  return p;
}

// Asks whether one given file matches by name. The id is the last question mark and is not among
// the parameters, so the caller must bind it after them; left unbound it is NULL and matches no
// row.
std::optional<SqlPart> file_name_probe_statement(const SearchCriteria& c) {
  auto names = file_name_id_statement(c);
  if (!names) return std::nullopt;
  if (c.file_mode == NameMode::kFullText) {
    names->sql += " AND rowid = ?";
    return names;
  }
  // Built anew without the forced name index, so SQLite is free to go straight to the row by its
  // id. The parentheses keep the id test from applying only to the last range.
  SqlPart p;
  p.sql = "SELECT id FROM files WHERE (";
  append_prefix_ranges(p, c.normalized_query);
  p.sql += ") AND id = ?";
  return p;
}

// The reverse of file_name_id_statement: ids that pass every filter except the name. The answer is
// the union of the returned statements. If the list holds both "a" and "a/b", files under "a/b"
// come up once for each, so the ids are not distinct.
std::vector<SqlPart> file_filter_id_statements(const SearchCriteria& c) {
  SearchCriteria filters = c;
  filters.file_mode = NameMode::kNone;
  // The folder condition is taken out of the body because the folders become the driving source
  // below.
  filters.folder_paths.clear();
  SqlPart body = file_part_body(filters, true);
  std::vector<SqlPart> out;
  if (c.folder_paths.empty()) {
    out.push_back({"SELECT f.id " + body.sql, body.params});
    return out;
  }
  constexpr std::string_view kSource = "FROM files f";
  // Keeps the joins and conditions that follow the source, to be attached to another one.
  const std::string rest = body.sql.substr(kSource.size());
  SqlPart in_folders;
  in_folders.sql = std::string("SELECT f.id FROM (") +
                   "SELECT sf.volume_id AS vid, sf.id AS fid FROM json_each(?) fp CROSS JOIN "
                   "volumes sv CROSS JOIN folders sf ON sf.volume_id = sv.id AND "
                   "sf.relative_path = fp.value UNION ALL SELECT sf.volume_id, sf.id FROM "
                   "json_each(?) fp CROSS JOIN volumes sv CROSS JOIN folders sf ON sf.volume_id = "
                   "sv.id AND fp.value <> '.' AND sf.relative_path >= fp.value || '/' AND "
                   "sf.relative_path < fp.value || '0') sub CROSS JOIN files f ON f.volume_id = "
                   "sub.vid AND f.folder_id = sub.fid" +
                   rest;
  // The folder list is read in the subquery, ahead of the body's question marks, so its two copies
  // come first.
  in_folders.params = {json_array(c.folder_paths), json_array(c.folder_paths)};
  in_folders.params.insert(in_folders.params.end(), body.params.begin(), body.params.end());
  out.push_back(std::move(in_folders));
  // A file without a folder row lies in ".".
  if (std::binary_search(c.folder_paths.begin(), c.folder_paths.end(), std::string("."))) {
    out.push_back({"SELECT f.id " + body.sql + " AND f.folder_id IS NULL", body.params});
  }
  return out;
}

// Applies the filters to a given list of ids without testing the name again. An empty list gives
// no rows.
SqlPart file_part_body_for_ids(const SearchCriteria& c, const std::vector<std::int64_t>& ids,
                               bool keys_only) {
  SearchCriteria filters = c;
  filters.file_mode = NameMode::kNone;
  SqlPart body = file_part_body(filters, keys_only);
  constexpr std::string_view kSource = "FROM files f";
  SqlPart out;
  // The list drives the join and each file is looked up by id; ids that no longer exist simply
  // fall away.
  out.sql = "FROM json_each(?) ids CROSS JOIN files f ON f.id = ids.value" +
            body.sql.substr(kSource.size());
  out.params.emplace_back(nlohmann::json(ids).dump());
  out.params.insert(out.params.end(), body.params.begin(), body.params.end());
  return out;
}

// Walks the filtered files in sort order, giving id and sort value, so a reader can stop early.
// The name criterion is not applied and there is no limit. Only the sort value is ordered, so the
// order among equal values is not promised. Sorting by path or volume has no such walk here.
std::optional<SqlPart> file_sort_walk_statement(const SearchCriteria& c) {
  const char* index = nullptr;
  const char* column = nullptr;
  if (c.sort_key == "modified") {
    column = "f.modified_at";
    // The index with "present" in its name is used only when file_part_body also adds is_present =
    // 1.
    index = c.include_missing ? "idx_files_modified_at" : "idx_files_present_modified_at";
  } else if (c.sort_key == "created") {
    column = "f.created_at_fs";
    index = c.include_missing ? "idx_files_created_at_fs" : "idx_files_present_created_at_fs";
  } else if (c.sort_key == "size") {
    column = "f.size_bytes";
    index = c.include_missing ? "idx_files_size_bytes" : "idx_files_present_size";
  } else if (c.sort_key == "name") {
    // NOCASE and LOWER() fold the same letters: the index order is the
    // order of LOWER(name), and equal values are equal names to both.
    SearchCriteria filters = c;
    filters.file_mode = NameMode::kNone;
    SqlPart body = file_part_body(filters, true);
    constexpr std::string_view kSource = "FROM files f";
    SqlPart out;
    out.sql = fmt::format(
        "SELECT f.id, LOWER(f.name) FROM files f INDEXED BY idx_files_name_nocase{} ORDER BY "
        "f.name "
        "COLLATE NOCASE {}",
        body.sql.substr(kSource.size()), c.ascending ? "ASC" : "DESC");
    out.params = std::move(body.params);
    return out;
  } else {
    return std::nullopt;
  }
  SearchCriteria filters = c;
  filters.file_mode = NameMode::kNone;
  SqlPart body = file_part_body(filters, true);
  constexpr std::string_view kSource = "FROM files f";
  SqlPart out;
  out.sql =
      fmt::format("SELECT f.id, {} FROM files f INDEXED BY {}{} ORDER BY {} {}", column, index,
                  body.sql.substr(kSource.size()), column, c.ascending ? "ASC" : "DESC");
  out.params = std::move(body.params);
  return out;
}

// With file_ids the file half is limited to those ids and its name test is skipped; the folder
// half still follows the criteria. Null means the criteria decide both. If neither kind is wanted
// there is no statement at all.
std::optional<SqlPart> build_search_statement(const SearchCriteria& c,
                                              const std::vector<std::int64_t>* file_ids) {
  const bool files = c.include_files;
  const bool folders = c.folder_part_allowed;
  if (!files && !folders) return std::nullopt;
  const std::string dir = c.ascending ? "ASC" : "DESC";
  SqlPart out;
  // Adds text and parameters in one step, so the two stay in the same order.
  auto append = [&out](const std::string& columns, SqlPart part) {
    out.sql += columns;
    out.sql += part.sql;
    for (auto& param : part.params) out.params.push_back(std::move(param));
  };
  if (c.has_sort) {
    // The page is chosen on the sort value and ids alone; only its rows are
    // then read in full and put back in the same order.
    out.sql = "WITH page AS MATERIALIZED (SELECT item_type, id FROM (\n";
    if (files) {
      SqlPart body;
      if (file_ids) {
        body = file_part_body_for_ids(c, *file_ids);
      } else {
        body = file_part_body(c, true);
      }
      append("SELECT 'file' AS item_type, f.id AS id, " + file_sort_expression(c.sort_key) +
                 " AS sort_value ",
             std::move(body));
    }
    if (files && folders) out.sql += "\nUNION ALL\n";
    if (folders) {
      append("SELECT 'folder' AS item_type, fo.id AS id, " + folder_sort_expression(c.sort_key) +
                 " AS sort_value ",
             folder_part_body(c));
    }
    // Ties are settled by type and id, which keeps pages from overlapping on unchanged data;
    // "file" sorts before "folder". These two parameters are the last, as the outer part has none.
    out.sql += "\n) ORDER BY sort_value " + dir + ", item_type, id LIMIT ? OFFSET ?)\n";
    out.params.emplace_back(c.limit);
    out.params.emplace_back(c.offset);
    out.sql += kItemColumns;
    out.sql += "FROM (\n";
    if (files) {
      out.sql += kFileColumns;
      // A file and a folder can share an id, so each half also checks the item type of the page
      // row.
      out.sql +=
          "FROM page CROSS JOIN files f ON f.id = page.id LEFT JOIN folders fo ON fo.id = "
          "f.folder_id JOIN volumes v ON v.id = f.volume_id WHERE page.item_type = 'file'";
    }
    if (files && folders) out.sql += "\nUNION ALL\n";
    if (folders) {
      out.sql += kFolderColumns;
      out.sql +=
          "FROM page CROSS JOIN folders fo ON fo.id = page.id JOIN volumes v ON v.id = "
          "fo.volume_id WHERE page.item_type = 'folder'";
    }
    // The join does not promise to keep the page's order, so it is sorted again by the same terms.
    // The sort key must name one of the sort_ columns.
    out.sql +=
        "\n) items\nORDER BY items.sort_" + c.sort_key + " " + dir + ", items.item_type, items.id";
    return out;
  }
  // Unsorted, the files come in id order (the full-text index's order), and
  // so do listed ids.
  const auto file_body = [&] {
    return file_ids ? file_part_body_for_ids(c, *file_ids, false) : file_part_body(c);
  };
  if (files && folders) {
    out.sql = kItemColumns;
    // Files stand in the first arm of the union and folders in the second.
    out.sql += "FROM (SELECT * FROM (\n";
    append(kFileColumns, file_body());
    out.sql += "\n)\nUNION ALL\nSELECT * FROM (\n";
    append(kFolderColumns, folder_part_body(c));
    out.sql += "\n)\n) items";
  } else {
    // With a single kind the sort_ columns stay in the result after the fifteen that are read.
    if (files) {
      append(kFileColumns, file_body());
    } else {
      append(kFolderColumns, folder_part_body(c));
    }
  }
  // The limit covers both kinds together, so a page can end with files and go on into folders.
  out.sql += "\nLIMIT ? OFFSET ?";
  out.params.emplace_back(c.limit);
  out.params.emplace_back(c.offset);
  return out;
}

void bind_params(sqlite::Statement& stmt, const std::vector<SqlParam>& params) {
  // SQLite numbers parameters from 1, hence the increment before the bind.
  int index = 0;
  for (const auto& param : params) {
    ++index;
    std::visit(
        [&](const auto& value) {
          // An IdSet pointer needs its own binding call; the other kinds go through the overloads
          // of Statement::bind. The choice is made at compile time for each type the variant can
          // hold.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, IdSet*>) {
            bind_id_set(stmt, index, value);
          } else {
            stmt.bind(index, value);
          }
        },
        param);
  }
}

}  // namespace velmor::search
