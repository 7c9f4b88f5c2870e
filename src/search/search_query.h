// The criteria a search derives from its request and the SQL built from them.
// Shared by the search and its count so both see the same matches; internal
// to the search folder. Pure apart from the flag reads of derive_criteria.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "search/search.h"
#include "util/sqlite.h"

namespace velmor::search {

enum class NameMode { kNone, kFullText, kContains, kPrefix };

struct SearchCriteria {
  std::string trimmed_query;
  std::string normalized_query;
  std::string folder_query;
  NameMode file_mode = NameMode::kNone;
  NameMode folder_mode = NameMode::kNone;
  bool include_files = true;
  bool include_folders = true;
  bool folder_part_allowed = true;
  bool include_missing = false;
  bool exclude_system = false;
  bool descendant_tags = false;
  std::optional<std::string> volume_uuid;
  std::optional<std::int64_t> min_size;
  std::optional<std::int64_t> max_size;
  std::vector<std::int64_t> tag_ids;
  std::vector<std::string> extensions;
  std::vector<std::string> folder_paths;  // sorted, unique
  bool created_time = false;
  std::optional<std::int64_t> after;
  std::optional<std::int64_t> before;
  bool has_sort = false;
  std::string sort_key = "modified";
  bool ascending = false;
  std::int64_t limit = 100;
  std::int64_t offset = 0;
};

class IdSet;

// An id set binds as the pointer the id set functions take (id_set.h).
using SqlParam = std::variant<std::int64_t, std::string, IdSet*>;

// SQL text and its parameters, in the order of their "?".
struct SqlPart {
  std::string sql;
  std::vector<SqlParam> params;
};

// Sizes at which one plan gives way to another. Read by every search; only
// tests change them (before any search runs) so small catalogs take each plan.
struct PlanThresholds {
  // Below this many full-text matches reading the matching rows is cheap.
  std::int64_t few_matches = 20000;
  // Filters alone may select up to this many times the matches before
  // reading the matching rows is the cheaper way to count (the ids that pass
  // are read from narrow indexes, without handing them back one by one).
  std::int64_t filter_side_factor = 8;
  // Largest row id kept in an id bit set (32 MiB).
  std::int64_t max_set_id = std::int64_t{1} << 28;
  // Most rows a sorted page may walk in sort order before the matches are
  // read and sorted instead.
  std::int64_t max_walk_rows = 300000;
  // A walk is taken when this many times the rows it should read stay
  // below the number of matches (walked rows cost about twice a match).
  std::int64_t walk_cost_factor = 2;
  // Most name ids handed to a statement as a list rather than matched again.
  std::int64_t max_id_list = 200000;
  // Places of the id range a sample of full-text matches is taken from, and
  // matches taken at each.
  std::int64_t sample_points = 10;
  std::int64_t sample_per_point = 50;
  // Matches read before any sample: fewer are simply read (reading many
  // ids of a query of several terms costs about as much as reading all).
  std::int64_t sample_reads = 500;
  // Most rows a sorted page walks while probing the full-text index for
  // each (a probe costs about as much as reading twenty ids).
  std::int64_t max_probe_rows = 20000;
  // Rows of the plain plan that cost as much as one match of the id plan,
  // which reads every match (several index lists for several terms) and as
  // many filter ids: the id plan is taken only when the filters pass so
  // rarely that the plain plan would read more rows than this many times the
  // matches.
  std::int64_t rows_per_match = 10;
  // Full-text matches read into an id set that cost as much as probing the
  // full-text index for one id: the files that pass the filters are probed
  // one by one when they are this many times fewer than the matches.
  std::int64_t probe_rows = 400;
  // Estimated full-text matches from which the id plans read them in
  // match_ranges ranges of the id range, and the files that pass the filters,
  // on the calling thread and helper threads together (no ranges: all on the
  // calling thread). Two ranges take about as long as the filters' ids.
  std::int64_t together_matches = 200000;
  std::int64_t match_ranges = 2;
};
PlanThresholds& plan_thresholds();

// True when the request holds no criterion at all (the search is empty).
bool has_no_criteria(const SearchFilesRequest& request);

// Reads the full-text readiness flags as the name modes need them.
SearchCriteria derive_criteria(sqlite::Connection& conn, const SearchFilesRequest& request);

// "FROM ... WHERE ..." of the file part and of the folder part; with
// keys_only the file part leaves out the folder join when no filter reads it
// (for counts and sort keys, which never read folder columns).
SqlPart file_part_body(const SearchCriteria& criteria, bool keys_only = false);
SqlPart folder_part_body(const SearchCriteria& criteria);

// A statement selecting the id (as `id`) of each file whose name matches, read
// from the name indexes alone (each id once); nullopt for the contains mode,
// which would read the whole name index, and when there is no name.
std::optional<SqlPart> file_name_id_statement(const SearchCriteria& criteria);

// A statement yielding a row when the file whose id is bound to its last
// parameter has a matching name, read from that file's entries alone;
// nullopt when file_name_id_statement is.
std::optional<SqlPart> file_name_probe_statement(const SearchCriteria& criteria);

// Statements selecting `f.id` of every file that passes the filters, the
// name left out; together they yield each such file at least once. Folder
// paths are read through the folder ids so the folder index drives them.
std::vector<SqlPart> file_filter_id_statements(const SearchCriteria& criteria);

// For a sort on a file column with an index in that order (name through the
// NOCASE index): the statement
// listing `f.id` and the sort value of every file passing the filters, the
// name left out, in index order (the sort order, ids of equal values in
// either direction). Nullopt for other sorts.
std::optional<SqlPart> file_sort_walk_statement(const SearchCriteria& criteria);

// The file part over the listed files instead of the name condition (the
// ids come from the name indexes, so their names match), in the list's order;
// keys only unless told otherwise.
SqlPart file_part_body_for_ids(const SearchCriteria& criteria, const std::vector<std::int64_t>& ids,
                               bool keys_only = true);

// The whole page statement; nullopt when no part is built. With file_ids
// the file part is over those files (see file_part_body_for_ids); an
// unsorted page takes them in the list's order, which must be id order.
std::optional<SqlPart> build_search_statement(const SearchCriteria& criteria,
                                              const std::vector<std::int64_t>* file_ids = nullptr);

// Binds params to ?1, ?2, ...
void bind_params(sqlite::Statement& stmt, const std::vector<SqlParam>& params);

// LIKE pattern text with "\", "%" and "_" escaped for ESCAPE '\'.
std::string escape_like(std::string_view text);

// Code points of a UTF-8 text.
std::size_t code_point_count(std::string_view text);

}  // namespace velmor::search
