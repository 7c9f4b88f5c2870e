// Pure helpers that turn the loosely typed search criteria of the interface
// (free text, lists, optional words) into the exact values the catalog queries
// use. Shared by the search and its count, the timeline, the disk map and the
// smart folders. No database access, no failures; callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::search {

// LIKE patterns matched against an entry's lower-cased relative path: each
// location, then everything below it. Counted by the compiler, so an entry
// taken out leaves no null behind to be appended to SQL.
inline constexpr auto kSystemPathPatterns = std::to_array<const char*>({
    "system",
    "system/%",
    "private",
    "private/%",
    "cores",
    "cores/%",
    "dev",
    "dev/%",
    "volumes",
    "volumes/%",
    "library/caches",
    "library/caches/%",
    "library/logs",
    "library/logs/%",
    "library/containers",
    "library/containers/%",
    "library/group containers",
    "library/group containers/%",
    "library/application support",
    "library/application support/%",
    "library/developer",
    "library/developer/%",
    "users/%/library",
    "users/%/library/%",
    "$recycle.bin",
    "$recycle.bin/%",
    "system volume information",
    "system volume information/%",
    "windows",
    "windows/%",
    "program files",
    "program files/%",
    "programdata",
    "programdata/%",
    ".spotlight-v100",
    ".spotlight-v100/%",
    ".trashes",
    ".trashes/%",
    ".fseventsd",
    ".fseventsd/%",
    ".temporaryitems",
    ".temporaryitems/%",
    "recovery",
    "recovery/%",
});

// Splits text on Unicode white space; empty runs are skipped.
std::vector<std::string> split_terms(std::string_view text);

// Each white-space separated term as a quoted FTS5 phrase, joined with AND;
// `""` when there is no term. No FTS5 syntax of the user takes effect.
std::string build_fts_match_expression(std::string_view text);

// Appends " AND NOT (...)" excluding system locations and system file names.
void append_system_path_exclusion(std::string& sql, std::string_view path_expr,
                                  std::string_view name_expr);

// "name", "size", "path", "volume", "created" when sort_by is exactly one of
// them, otherwise "modified".
std::string search_sort_key(const std::optional<std::string>& sort_by);

// Absent list: true; otherwise whether a trimmed entry equals "folder" / "file"
// ignoring ASCII case.
bool search_includes_folders(const std::optional<std::vector<std::string>>& item_types);
bool search_includes_files(const std::optional<std::vector<std::string>>& item_types);

// "." for absent or blank; otherwise trimmed, leading and trailing "/" removed.
std::string normalize_scope_path(const std::optional<std::string>& scope);

// Absent for absent, blank or exactly "all"; otherwise the trimmed text.
std::optional<std::string> normalize_volume_filter(const std::optional<std::string>& volume);

// The ids above 0, in order, duplicates kept.
std::vector<std::int64_t> collect_positive_ids(const std::vector<std::int64_t>& ids);

// Trimmed, "\" as "/", outer "/" removed, empty entries dropped; order kept.
std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& paths);

// Trimmed, leading dots removed, Unicode lower-cased, empty entries dropped.
std::vector<std::string> normalize_search_extensions(const std::vector<std::string>& extensions);

}  // namespace velmor::search
