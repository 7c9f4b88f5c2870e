#include "search/search.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "search/criteria.h"
#include "search/id_set.h"
#include "search/parallel_reads.h"
#include "search/read_connection.h"
#include "search/search_query.h"

namespace velmor::search {

namespace {

// No filter but presence: every id of the name indexes is a file row (the
// full-text triggers keep it so while the index is flagged ready).
bool counts_from_index_alone(const SearchCriteria& c) {
  return !c.volume_uuid && !c.exclude_system && !c.min_size && !c.max_size &&
         c.extensions.empty() && c.tag_ids.empty() && c.folder_paths.empty() && !c.after &&
         !c.before;
}

std::int64_t single_value(sqlite::Connection& conn, const std::string& sql,
                          const std::vector<SqlParam>& params) {
  auto stmt = conn.cached(sql);
  bind_params(*stmt, params);
  stmt->step();
  return stmt->get_int64(0);
}

std::vector<SqlParam> joined(std::vector<SqlParam> params, const std::vector<SqlParam>& more) {
  params.insert(params.end(), more.begin(), more.end());
  return params;
}

std::int64_t count_part(sqlite::Connection& conn, const SqlPart& body) {
  return single_value(conn, "SELECT COUNT(*) " + body.sql, body.params);
}

std::int64_t count_rows(sqlite::Connection& conn, const SqlPart& select) {
  return single_value(conn, "SELECT COUNT(*) FROM (" + select.sql + ")", select.params);
}

// Adds each id the names statement yields to set; returns their number.
std::int64_t add_names(sqlite::Connection& conn, IdSet& set, const SqlPart& names) {
  return single_value(conn, "SELECT velmor_id_set_add_all(?, id) FROM (" + names.sql + ")",
                      joined({&set}, names.params));
}

// The ids the names statement yields that set holds (or does not hold).
std::int64_t count_held(sqlite::Connection& conn, const SqlPart& names, IdSet& set,
                        bool held = true) {
  return single_value(conn, "SELECT velmor_id_set_count(?, id, ?) FROM (" + names.sql + ")",
                      joined({&set, std::int64_t{held ? 1 : 0}}, names.params));
}

// A filter id statement (file_filter_id_statements) with its ids handed to
// the aggregate `fn` instead, whose only parameter is the set: the aggregate
// sees only the rows that meet every condition. Nullopt when the set's budget
// ran out.
std::optional<std::int64_t> aggregate_filter_ids(sqlite::Connection& conn, const SqlPart& part,
                                                 const char* fn, IdSet& set) {
  constexpr std::string_view kIdColumn = "SELECT f.id ";
  if (!part.sql.starts_with(kIdColumn)) throw std::logic_error("filter ids: " + part.sql);
  try {
    return single_value(conn, fmt::format("SELECT {} {}", fn, part.sql.substr(kIdColumn.size())),
                        joined({&set}, part.params));
  } catch (const sqlite::SqliteError&) {
    if (set.over_budget()) return std::nullopt;
    throw;
  }
}

// Nullopt when the ids run too high for a bit set.
std::optional<std::int64_t> max_file_id(sqlite::Connection& conn) {
  const auto id = conn.query_one<std::int64_t>("SELECT COALESCE(MAX(id), 0) FROM files");
  if (id > plan_thresholds().max_set_id) return std::nullopt;
  return id;
}

// The files that pass the filters (the name left out), read from the
// filters' own indexes into a set; nullopt when they are more than limit.
std::optional<IdSet> passing_set(sqlite::Connection& conn, const SearchCriteria& c,
                                 std::int64_t max_id, std::int64_t limit) {
  IdSet set(max_id);
  set.set_budget(limit);
  for (const auto& part : file_filter_id_statements(c)) {
    if (!aggregate_filter_ids(conn, part, "velmor_id_set_add_all(?, f.id)", set)) {
      return std::nullopt;
    }
  }
  set.set_budget(std::numeric_limits<std::int64_t>::max());
  return set;
}

// The name matches among the passing files, ascending, at most `most`,
// found by probing the name index for each passing file.
std::vector<std::int64_t> probed_matches(sqlite::Connection& conn, const SearchCriteria& c,
                                         const IdSet& passing, std::int64_t most) {
  std::vector<std::int64_t> out;
  const auto statement = file_name_probe_statement(c);
  auto probe = conn.cached(statement->sql);
  auto params = joined(statement->params, {std::int64_t{0}});
  for (const auto id : passing.ids()) {
    if (static_cast<std::int64_t>(out.size()) >= most) break;
    params.back() = id;
    probe->reset();
    bind_params(*probe, params);
    if (probe->step()) out.push_back(id);
  }
  probe->reset();
  return out;
}

// The files that pass the filters when they are so few against the
// estimated full-text matches that probing the index for each costs less
// than reading the matches; nullopt otherwise (having read no more than that).
std::optional<IdSet> few_passing(sqlite::Connection& conn, const SearchCriteria& c,
                                 std::int64_t max_id, double matches) {
  const auto probe_rows = static_cast<double>(plan_thresholds().probe_rows);
  const std::int64_t most = probe_rows > 0 ? static_cast<std::int64_t>(matches / probe_rows)
                                           : std::numeric_limits<std::int64_t>::max() - 1;
  return passing_set(conn, c, max_id, most);
}

// Fills matches with the full-text matches and passing with the files that
// pass the filters (left empty when more than budget pass, see passing_set),
// read on the calling thread and helper threads together: the matches in
// ranges of the id range, the passing files in one part. Many matches are read
// in a fraction of the time and neither side waits for the other. False, with
// both left empty, when they could not be read together (run_together); conn
// then reads the newest commit.
bool read_together(sqlite::Connection& conn, const db::Catalog& catalog, const SearchCriteria& c,
                   const SqlPart& names, std::int64_t max_id, std::int64_t budget, IdSet& matches,
                   std::optional<IdSet>& passing) {
  const std::int64_t ranges = plan_thresholds().match_ranges;
  if (ranges <= 0) return false;
  // Ranges of whole words of the set, so each part is written by one thread.
  const std::int64_t span = (max_id / ranges / 64 + 1) * 64;
  std::vector<IdSet> parts;
  for (std::int64_t k = 0; k < ranges; ++k) parts.emplace_back(max_id);
  std::optional<IdSet> read;
  std::vector<PartRead> reads;
  for (std::int64_t k = 0; k < ranges; ++k) {
    reads.push_back([&, k](sqlite::Connection& reader) {
      // Each bound slows the full-text index's reading: the outer ranges take one.
      std::string sql = "SELECT velmor_id_set_add_all(?, id) FROM (" + names.sql;
      auto params = joined({&parts[static_cast<std::size_t>(k)]}, names.params);
      if (k > 0) {
        sql += " AND rowid >= ?";
        params.emplace_back(k * span);
      }
      if (k + 1 < ranges) {
        sql += " AND rowid < ?";
        params.emplace_back((k + 1) * span);
      }
      single_value(reader, sql + ")", params);
    });
  }
  reads.push_back(
      [&](sqlite::Connection& reader) { read = passing_set(reader, c, max_id, budget); });
  if (!run_together(conn, catalog, reads)) return false;
  for (const auto& part : parts) matches.add_all(part);
  passing = std::move(read);
  return true;
}

// Counts the listed files that pass the filters, reading their rows.
std::int64_t count_listed(sqlite::Connection& conn, const SearchCriteria& c,
                          const std::vector<std::int64_t>& ids) {
  return count_part(conn, file_part_body_for_ids(c, ids));
}

// The full-text matches found at evenly spaced places of the id range: a
// few from each place, so that ids that come in runs (a scan writes a
// folder's files together) do not skew what they tell.
struct MatchSample {
  std::vector<std::int64_t> ids;  // ascending
  double estimate = 0;            // matches over the whole range
  bool complete = true;           // ids are every match
};

MatchSample sample_matches(sqlite::Connection& conn, const SqlPart& names, std::int64_t max_id) {
  const auto& limits = plan_thresholds();
  MatchSample out;
  const std::int64_t span = max_id / limits.sample_points + 1;
  auto stmt = conn.cached(names.sql + " AND rowid >= ? AND rowid < ? ORDER BY rowid LIMIT ?");
  for (std::int64_t lo = 0; lo <= max_id; lo += span) {
    auto params = names.params;
    params.emplace_back(lo);
    params.emplace_back(lo + span);
    params.emplace_back(limits.sample_per_point);
    stmt->reset();
    bind_params(*stmt, params);
    std::int64_t found = 0, last = lo;
    while (stmt->step()) {
      last = stmt->get_int64(0);
      out.ids.push_back(last);
      ++found;
    }
    stmt->reset();
    if (found < limits.sample_per_point) {
      out.estimate += static_cast<double>(found);
    } else {
      out.complete = false;
      out.estimate += static_cast<double>(found) * static_cast<double>(span) /
                      static_cast<double>(last - lo + 1);
    }
  }
  return out;
}

// Every id of the name statement when it yields fewer than n (it reads no
// more than n); nullopt otherwise.
std::optional<std::vector<std::int64_t>> all_if_fewer(sqlite::Connection& conn,
                                                      const SqlPart& names, std::int64_t n) {
  auto stmt = conn.cached(names.sql);
  bind_params(*stmt, names.params);
  std::vector<std::int64_t> ids;
  while (static_cast<std::int64_t>(ids.size()) < n && stmt->step())
    ids.push_back(stmt->get_int64(0));
  if (static_cast<std::int64_t>(ids.size()) >= n) return std::nullopt;
  return ids;
}

// Walks the sort index (walk: id, sort value) and keeps the rows `matches`
// accepts until the page's window is full; nullopt after `cap` rows.
std::optional<std::vector<std::int64_t>> walk_page(
    sqlite::Connection& conn, const SqlPart& walk, std::int64_t window, std::int64_t cap,
    const std::function<bool(std::int64_t)>& matches) {
  // The sort value as text (names) or the text of the number: equal exactly
  // when the values are.
  struct Hit {
    std::int64_t id;
    std::optional<std::string> value;
  };
  std::vector<Hit> hits;
  std::int64_t walked = 0;
  auto stmt = conn.cached(walk.sql);
  bind_params(*stmt, walk.params);
  while (stmt->step()) {
    if (++walked > cap) return std::nullopt;
    const std::int64_t id = stmt->get_int64(0);
    auto value = stmt->get_opt_text(1);
    // Past the window only the rest of the last value's run can still enter.
    if (static_cast<std::int64_t>(hits.size()) >= window && value != hits.back().value) break;
    if (matches(id)) hits.push_back({id, std::move(value)});
  }
  // Equal values are ordered by id.
  for (auto run = hits.begin(); run != hits.end();) {
    auto end = std::find_if(run, hits.end(), [&](const Hit& h) { return h.value != run->value; });
    std::sort(run, end, [](const Hit& a, const Hit& b) { return a.id < b.id; });
    run = end;
  }
  std::vector<std::int64_t> page;
  for (std::size_t k = 0; k < hits.size() && static_cast<std::int64_t>(k) < window; ++k) {
    page.push_back(hits[k].id);
  }
  return page;
}

// Counts the file matches from the ids of the name indexes, so that no row
// of a match that fails the filters is read. Full-text matches are first
// estimated from a sample: when the files that pass the filters are few
// against them, each is probed in the full-text index. Otherwise the matches
// are read into a set and the ids that pass the filters, read from the
// filters' own indexes, counted against it (many full-text matches and the
// passing ids are read together on helper threads and intersected); few
// matches are counted from their rows. Nullopt when the name indexes cannot
// list the matches or the filters pass too many files.
std::optional<std::int64_t> count_files_by_ids(sqlite::Connection& conn, const db::Catalog& catalog,
                                               const SearchCriteria& c) {
  const auto names = file_name_id_statement(c);
  if (!names) return std::nullopt;
  if (counts_from_index_alone(c) && c.include_missing) return count_rows(conn, *names);
  const auto max_id = max_file_id(conn);
  if (!max_id) return std::nullopt;
  if (counts_from_index_alone(c)) {
    IdSet missing(*max_id);
    single_value(conn, "SELECT velmor_id_set_add_all(?, id) FROM files WHERE is_present = 0",
                 {&missing});
    return count_held(conn, *names, missing, false);
  }
  const auto& limits = plan_thresholds();
  IdSet matching(*max_id);
  std::optional<IdSet> passing;
  bool together = false;
  if (c.file_mode == NameMode::kFullText) {
    if (auto few = all_if_fewer(conn, *names, limits.sample_reads)) {
      return count_listed(conn, c, *few);
    }
    const auto sample = sample_matches(conn, *names, *max_id);
    if (sample.complete) return count_listed(conn, c, sample.ids);
    if (auto few_pass = few_passing(conn, c, *max_id, sample.estimate)) {
      return static_cast<std::int64_t>(probed_matches(conn, c, *few_pass, few_pass->size()).size());
    }
    if (sample.estimate >= static_cast<double>(limits.together_matches)) {
      const auto budget = static_cast<std::int64_t>(static_cast<double>(limits.filter_side_factor) *
                                                    sample.estimate);
      together = read_together(conn, catalog, c, *names, *max_id, budget, matching, passing);
    }
  }
  const std::int64_t matches = together ? matching.size() : add_names(conn, matching, *names);
  if (matches < limits.few_matches) return count_listed(conn, c, matching.ids());
  if (passing) {
    matching.keep_only(*passing);
    return matching.size();
  }
  // Far more files pass than match: the matches' rows are read.
  if (together) return count_listed(conn, c, matching.ids());
  // Each match a filter statement yields passes and is taken out of the set
  // (the statements may yield a file twice). When they pass too many files
  // to read, the rows of the matches still in the set are read instead.
  matching.set_budget(limits.filter_side_factor * matches);
  for (const auto& part : file_filter_id_statements(c)) {
    if (!aggregate_filter_ids(conn, part, "velmor_id_set_take_all(?, f.id)", matching)) {
      const auto rest = matching.ids();
      return matches - matching.size() + count_listed(conn, c, rest);
    }
  }
  return matches - matching.size();
}

// The files a sorted page is chosen from, as ids from the name indexes: with
// many matches, the first offset + limit in sort order, found by walking the
// sort column's index and testing each file against the names; otherwise
// every match, when they are few enough to list. Full-text matches are first
// estimated from a sample and the walk probes the index for each walked row,
// so that a cheap walk never waits for every match to be read; when it is not
// cheap, the matches are read into an id set the walk tests. Nullopt leaves
// the page statement to match the names itself.
std::optional<std::vector<std::int64_t>> sorted_page_file_ids(sqlite::Connection& conn,
                                                              const SearchCriteria& c) {
  if (!c.has_sort || !c.include_files) return std::nullopt;
  const auto names = file_name_id_statement(c);
  if (!names) return std::nullopt;
  // A prefix's matches lie anywhere in name order (their normalised names
  // start with it, not always their names): a name walk would start from the
  // first name, so the matches are listed and sorted instead.
  const bool walkable = !(c.sort_key == "name" && c.file_mode == NameMode::kPrefix);
  const auto walk = walkable ? file_sort_walk_statement(c) : std::nullopt;
  const auto& limits = plan_thresholds();
  const auto max_id = walk ? max_file_id(conn) : std::nullopt;
  const std::int64_t top_id = max_id.value_or(0);
  const std::int64_t window = c.limit + c.offset;
  // Few full-text matches are read once; many are first sampled.
  std::optional<std::vector<std::int64_t>> few;
  if (max_id && c.file_mode == NameMode::kFullText)
    few = all_if_fewer(conn, *names, limits.sample_reads);
  if (max_id && c.file_mode == NameMode::kFullText && !few) {
    const auto sample = sample_matches(conn, *names, *max_id);
    if (sample.complete) {
      if (static_cast<std::int64_t>(sample.ids.size()) > limits.max_id_list) return std::nullopt;
      return sample.ids;
    }
    const double expected = static_cast<double>(window) *
                            (static_cast<double>(*max_id) / std::max(sample.estimate, 1.0) + 1.0);
    const std::int64_t cap = std::min(limits.max_probe_rows, limits.max_walk_rows);
    if (expected <= static_cast<double>(cap) &&
        static_cast<double>(limits.walk_cost_factor) * expected <= sample.estimate) {
      auto probe = conn.cached(names->sql + " AND rowid = ?");
      auto params = names->params;
      params.emplace_back(std::int64_t{0});
      const auto page = walk_page(conn, *walk, window, cap, [&](std::int64_t id) {
        params.back() = id;
        probe->reset();
        bind_params(*probe, params);
        const bool found = probe->step();
        probe->reset();
        return found;
      });
      if (page) return page;
    }
  }
  std::optional<IdSet> matching;
  if (max_id) matching.emplace(*max_id);
  std::vector<std::int64_t> ids;
  std::int64_t matches = 0;
  const auto add = [&](std::int64_t id) {
    if (matching) matching->add(id);
    if (++matches <= limits.max_id_list) {
      ids.push_back(id);
      return true;
    }
    return matching.has_value();  // too many to list, and no walk to take
  };
  if (few) {
    for (auto id : *few) add(id);
  } else {
    auto stmt = conn.cached(names->sql);
    bind_params(*stmt, names->params);
    while (stmt->step() && add(stmt->get_int64(0))) {
    }
  }
  const auto listed = [&]() -> std::optional<std::vector<std::int64_t>> {
    if (matches > limits.max_id_list) return std::nullopt;
    return std::move(ids);
  };
  if (!matching || !max_id || matches == 0) return listed();
  // Rows walked per match found, as the share of matches in the catalog says.
  const std::int64_t expected = window * (top_id / matches + 1);
  if (expected > limits.max_walk_rows || limits.walk_cost_factor * expected > matches) {
    return listed();
  }
  auto page = walk_page(conn, *walk, window, limits.max_walk_rows,
                        [&](std::int64_t id) { return matching->contains(id); });
  if (!page) return listed();
  return page;
}

// An unsorted page whose full-text matches are many but pass the filters
// rarely: the ids that pass, found from the name index and the filters' own
// indexes as the count finds them (many read together on helper threads),
// so no row fails the filters after being read. Files that pass the filters, when few, are probed
// in the name index until the page is full (for a prefix, when fewer than few_matches). A sample of
// the matches tells how many rows the plain plan would read for the page; nullopt leaves it that
// plan when that is cheaper (about ten ids cost one row), when the matches are few, the filters
// pass far more files than match, or too many pass to list.
std::optional<std::vector<std::int64_t>> filtered_page_file_ids(sqlite::Connection& conn,
                                                                const db::Catalog& catalog,
                                                                const SearchCriteria& c) {
  if (c.has_sort || !c.include_files || counts_from_index_alone(c)) return std::nullopt;
  const auto names = file_name_id_statement(c);
  const auto max_id = names ? max_file_id(conn) : std::nullopt;
  if (!max_id) return std::nullopt;
  const auto& limits = plan_thresholds();
  const std::int64_t window = c.limit + c.offset;
  if (c.file_mode == NameMode::kPrefix) {
    // Prefix matches lie in name order, so they cannot be sampled: files
    // that pass the filters are probed when few enough to read every row.
    auto passing = passing_set(conn, c, *max_id, limits.few_matches);
    if (!passing) return std::nullopt;
    return probed_matches(conn, c, *passing, window);
  }
  if (all_if_fewer(conn, *names, limits.sample_reads)) return std::nullopt;
  const auto sample = sample_matches(conn, *names, *max_id);
  if (sample.estimate < static_cast<double>(limits.few_matches)) return std::nullopt;
  {
    const double passing = static_cast<double>(count_listed(conn, c, sample.ids));
    const double sampled = static_cast<double>(sample.ids.size());
    // Rows the plain plan reads: window * sampled / passing; this plan reads
    // every match and about as many filter ids.
    if (passing * sample.estimate * static_cast<double>(limits.rows_per_match) >=
        static_cast<double>(window) * sampled) {
      return std::nullopt;
    }
  }
  if (auto passing = few_passing(conn, c, *max_id, sample.estimate)) {
    // Past the window no file of the page can come from the ids.
    return probed_matches(conn, c, *passing, window);
  }
  IdSet matching(*max_id);
  std::optional<IdSet> passing;
  const bool together =
      sample.estimate >= static_cast<double>(limits.together_matches) &&
      read_together(conn, catalog, c, *names, *max_id,
                    static_cast<std::int64_t>(static_cast<double>(limits.filter_side_factor) *
                                              sample.estimate),
                    matching, passing);
  if ((together ? matching.size() : add_names(conn, matching, *names)) < limits.few_matches) {
    return std::nullopt;
  }
  if (together) {
    // Far more files pass than match: the plain plan reads few rows per page.
    if (!passing) return std::nullopt;
    matching.keep_only(*passing);
    if (matching.size() > limits.max_id_list) return std::nullopt;
    return matching.ids();
  }
  matching.set_budget(limits.filter_side_factor * matching.size());
  std::vector<std::int64_t> ids;
  for (const auto& part : file_filter_id_statements(c)) {
    auto stmt = conn.cached(part.sql + " AND velmor_id_set_has(?, f.id)");
    bind_params(*stmt, joined(part.params, {&matching}));
    try {
      while (stmt->step()) {
        ids.push_back(stmt->get_int64(0));
        if (static_cast<std::int64_t>(ids.size()) > limits.max_id_list) return std::nullopt;
      }
    } catch (const sqlite::SqliteError&) {
      if (matching.over_budget()) return std::nullopt;
      throw;
    }
  }
  // The statements may yield a file twice.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

std::vector<SearchItem> db_search_files(const db::Catalog& catalog,
                                        const SearchFilesRequest& request) {
  auto& conn = thread_read_connection(catalog);
  if (has_no_criteria(request)) return {};
  // The plan may take several statements; one read transaction gives them one snapshot.
  sqlite::Transaction snapshot(conn);
  const auto criteria = derive_criteria(conn, request);
  auto file_ids = sorted_page_file_ids(conn, criteria);
  if (!file_ids) file_ids = filtered_page_file_ids(conn, catalog, criteria);
  const auto statement = build_search_statement(criteria, file_ids ? &*file_ids : nullptr);
  if (!statement) return {};
  auto stmt = conn.cached(statement->sql);
  bind_params(*stmt, statement->params);
  std::vector<SearchItem> items;
  while (stmt->step()) items.push_back(search_item_from_row(*stmt));
  return items;
}

std::int64_t db_count_search_files(const db::Catalog& catalog, const SearchFilesRequest& request) {
  auto& conn = thread_read_connection(catalog);
  if (has_no_criteria(request)) return 0;
  sqlite::Transaction snapshot(conn);
  const auto criteria = derive_criteria(conn, request);
  std::int64_t total = 0;
  if (criteria.include_files) {
    std::optional<std::int64_t> files;
    files = count_files_by_ids(conn, catalog, criteria);
    total += files ? *files : count_part(conn, file_part_body(criteria, true));
  }
  if (criteria.folder_part_allowed) total += count_part(conn, folder_part_body(criteria));
  return total;
}

}  // namespace velmor::search
