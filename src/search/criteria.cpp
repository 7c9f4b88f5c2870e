/*
 * Turns raw search input into values and SQL fragments the catalog queries can use. Free text is
 * split into terms and quoted for full-text search, single words such as the sort key or volume
 * are reduced to a known or trimmed form, and lists of paths, ids and extensions are cleaned entry
 * by entry. The functions share no state, and unusable input leads to a default or is dropped
 * rather than reported.
 */
#include "search/criteria.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "util/text.h"

namespace velmor::search {

namespace {

using util::trim_unicode;

// Removes outer slashes only: "//a//b/" becomes "a//b", and text made of slashes alone becomes
// empty.
std::string strip_slashes(std::string text) {
  const auto begin = text.find_first_not_of('/');
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of('/');
  return text.substr(begin, end - begin + 1);
}

bool includes_type(const std::optional<std::vector<std::string>>& item_types,
                   std::string_view wanted) {
  // An absent list means no restriction, whereas an empty one matches nothing and returns false
  // below.
  if (!item_types) return true;
  for (const auto& entry : *item_types) {
    if (util::ascii_equals_ignore_case(trim_unicode(entry), wanted)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> split_terms(std::string_view text) {
  std::vector<std::string> terms;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  // Byte offset where the current term begins, or -1 between terms.
  int32_t start = -1;
  while (i < n) {
    const int32_t at = i;
    UChar32 c;
    // Moves i past one whole code point, so "at" keeps its first byte. For malformed UTF-8 c is
    // negative; those bytes count as part of a term, not as space.
    U8_NEXT(s, i, n, c);
    const bool space = c >= 0 && u_isUWhiteSpace(c);
    if (space) {
      if (start >= 0)
        terms.emplace_back(
            text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
      start = -1;
    } else if (start < 0) {
      start = at;
    }
  }
  // A term that runs to the end of the text has no space after it to close it in the loop.
  if (start >= 0) terms.emplace_back(text.substr(static_cast<size_t>(start)));
  return terms;
}

std::string build_fts_match_expression(std::string_view text) {
  std::string out;
  for (const auto& term : split_terms(text)) {
    if (!out.empty()) out += " AND ";
    out += '"';
    for (char c : term) {
      // Inside an FTS5 string a quote is written twice. The input say "hi" thus gives "say" AND
      // """hi""".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out.empty() ? std::string("\"\"") : out;
}

// The text begins with AND, so sql must already hold a condition. Both expressions are inserted
// unquoted and must be column names or other SQL of the program, never user input.
void append_system_path_exclusion(std::string& sql, std::string_view path_expr,
                                  std::string_view name_expr) {
  bool first = true;
  for (const char* pattern : kSystemPathPatterns) {
    // The first pattern opens the parenthesis and the others join it with OR; the name test after
    // the loop closes it. That test begins with OR itself, so the list needs at least one pattern.
    sql += first ? " AND NOT (" : " OR ";
    first = false;
    sql += "LOWER(";
    sql += path_expr;
    sql += ") LIKE '";
    sql += pattern;
    sql += "'";
  }
  // The lower-cased names of system files, excluded wherever they lie.
  sql += " OR LOWER(";
  sql += name_expr;
  sql += ") IN ('.ds_store', 'thumbs.db', 'desktop.ini'))";
}

std::string search_sort_key(const std::optional<std::string>& sort_by) {
  if (sort_by) {
    for (const char* key : {"name", "size", "path", "volume", "created"}) {
      // Returns the fixed word, so user text never gets through. The match is exact: "Size" falls
      // back to "modified".
      if (*sort_by == key) return key;
    }
  }
  return "modified";
}

bool search_includes_folders(const std::optional<std::vector<std::string>>& item_types) {
  return includes_type(item_types, "folder");
}

bool search_includes_files(const std::optional<std::vector<std::string>>& item_types) {
  return includes_type(item_types, "file");
}

std::string normalize_scope_path(const std::optional<std::string>& scope) {
  if (!scope) return ".";
  std::string trimmed = trim_unicode(*scope);
  if (trimmed.empty() || trimmed == ".") return ".";
  return strip_slashes(std::move(trimmed));
}

std::optional<std::string> normalize_volume_filter(const std::optional<std::string>& volume) {
  if (!volume) return std::nullopt;
  std::string trimmed = trim_unicode(*volume);
  // Only lower-case "all" lifts the filter; "All" is kept as a volume to look for.
  if (trimmed.empty() || trimmed == "all") return std::nullopt;
  return trimmed;
}

std::vector<std::int64_t> collect_positive_ids(const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> out;
  for (auto id : ids) {
    if (id > 0) out.push_back(id);
  }
  return out;
}

std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& entry : paths) {
    std::string path = trim_unicode(entry);
    // Done before the slashes are stripped, so that outer backslashes go too: "\Photos\2020\"
    // becomes "Photos/2020".
    for (auto& c : path) {
      if (c == '\\') c = '/';
    }
    path = strip_slashes(std::move(path));
    if (!path.empty()) out.push_back(std::move(path));
  }
  return out;
}

std::vector<std::string> normalize_search_extensions(const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  for (const auto& entry : extensions) {
    std::string ext = trim_unicode(entry);
    // Only leading dots go, so "..Tar.GZ" ends up as "tar.gz", while an entry of nothing but dots
    // becomes empty and is dropped.
    const auto first = ext.find_first_not_of('.');
    ext = first == std::string::npos ? std::string() : ext.substr(first);
    ext = util::unicode_lower(ext);
    if (!ext.empty()) out.push_back(std::move(ext));
  }
  return out;
}

}  // namespace velmor::search
