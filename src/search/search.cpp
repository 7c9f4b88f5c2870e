#include "search/search.h"

#include "search/criteria.h"
#include "search/read_connection.h"
#include "search/search_query.h"

namespace velmor::search {

namespace {

SearchItem read_item(const sqlite::Statement& s) {
  SearchItem item;
  item.id = s.get_int64(0);
  item.item_type = s.get_text(1);
  item.volume_uuid = s.get_text(2);
  item.volume_name = s.get_text(3);
  item.volume_label = s.get_opt_text(4);
  item.volume_status = s.get_text(5);
  item.volume_root_path = s.get_text(6);
  item.relative_path = s.get_text(7);
  item.folder_relative_path = s.get_text(8);
  item.name = s.get_text(9);
  item.extension = s.get_text(10);
  item.size_bytes = s.get_int64(11);
  item.created_at = s.get_opt_int64(12);
  item.modified_at = s.get_opt_int64(13);
  item.is_present = s.get_int64(14) == 1;
  return item;
}

std::int64_t count_part(sqlite::Connection& conn, const SqlPart& body) {
  auto stmt = conn.cached("SELECT COUNT(*) " + body.sql);
  bind_params(*stmt, body.params);
  stmt->step();
  return stmt->get_int64(0);
}

// With no filter but presence, the index alone counts the matches: every
// index entry is a file row (the triggers keep it so while the index is
// flagged ready) and only the few missing rows are taken away.
bool counts_from_index_alone(const SearchCriteria& c) {
  return c.file_mode == NameMode::kFullText && !c.volume_uuid && !c.exclude_system && !c.min_size &&
         !c.max_size && c.extensions.empty() && c.tag_ids.empty() && c.folder_paths.empty() &&
         !c.after && !c.before;
}

// Nullopt when reading the matching rows is the cheaper way: a large match
// set against few missing files is counted from the index.
std::optional<std::int64_t> count_files_from_index(sqlite::Connection& conn,
                                                   const SearchCriteria& c) {
  const std::string match = build_fts_match_expression(c.normalized_query);
  std::int64_t matches = 0;
  {
    auto stmt = conn.cached("SELECT COUNT(*) FROM files_name_fts WHERE normalized_name MATCH ?");
    stmt->bind(1, match);
    stmt->step();
    matches = stmt->get_int64(0);
  }
  if (c.include_missing) return matches;
  // Up to one missing file per 8 matches is worth taking away; past that,
  // the rows are read.
  const std::int64_t bound = matches / 8;
  const auto missing = conn.query_one<std::int64_t>(
      "SELECT COUNT(*) FROM (SELECT 1 FROM files WHERE is_present = 0 LIMIT ?1)", bound + 1);
  if (missing == 0) return matches;
  if (missing > bound) return std::nullopt;
  auto stmt = conn.cached(
      "SELECT COUNT(*) FROM files_name_fts WHERE normalized_name MATCH ? AND rowid NOT IN "
      "(SELECT id FROM files WHERE is_present = 0)");
  stmt->bind(1, match);
  stmt->step();
  return stmt->get_int64(0);
}

}  // namespace

std::vector<SearchItem> db_search_files(const db::Catalog& catalog,
                                        const SearchFilesRequest& request) {
  auto& conn = thread_read_connection(catalog);
  if (has_no_criteria(request)) return {};
  const auto criteria = derive_criteria(conn, request);
  const auto statement = build_search_statement(criteria);
  if (!statement) return {};
  auto stmt = conn.cached(statement->sql);
  bind_params(*stmt, statement->params);
  std::vector<SearchItem> items;
  while (stmt->step()) items.push_back(read_item(*stmt));
  return items;
}

std::int64_t db_count_search_files(const db::Catalog& catalog, const SearchFilesRequest& request) {
  auto& conn = thread_read_connection(catalog);
  if (has_no_criteria(request)) return 0;
  const auto criteria = derive_criteria(conn, request);
  std::int64_t total = 0;
  if (criteria.include_files) {
    std::optional<std::int64_t> files;
    if (counts_from_index_alone(criteria)) files = count_files_from_index(conn, criteria);
    total += files ? *files : count_part(conn, file_part_body(criteria, true));
  }
  if (criteria.folder_part_allowed) total += count_part(conn, folder_part_body(criteria));
  return total;
}

}  // namespace velmor::search
