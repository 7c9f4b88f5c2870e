/*
 * Answers a folder listing with two independent queries, child folders and direct files, each run
 * as a COUNT over the whole match and then as one page. The WHERE text and its parameter vector
 * grow side by side, because the bare ? placeholders are filled by position. SQL picks the page's
 * files in name order, and they are then re-sorted within the page by Unicode lower case. The
 * to_json overloads encode the finished page, the page version calling the entry versions.
 */
#include "search/folder_contents.h"

#include <algorithm>

#include "search/read_connection.h"
#include "search/search_query.h"
#include "util/json.h"
#include "util/text.h"

namespace velmor::search {

namespace {

// A form under three code points matches at the start of a name, a longer one anywhere: "ab" gives
// "ab%" and "abc" gives "%abc%". The outer % signs are added after escaping, so they stay
// wildcards.
std::string listing_pattern(const std::string& form) {
  return code_point_count(form) < 3 ? escape_like(form) + "%" : "%" + escape_like(form) + "%";
}

// Makes text literal for GLOB; "[" first so the brackets added later stay.
std::string glob_literal(const std::string& text) {
  std::string out;
  // Each input character is visited once, so an added bracket is never wrapped again: "n*f/"
  // becomes "n[*]f/".
  for (char c : text) {
    if (c == '[' || c == '*' || c == '?') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

void bind_all(sqlite::Statement& stmt, const std::vector<SqlParam>& params) {
  bind_params(stmt, params);
}

// Reads columns by position, so their order must match the SELECT list of the file query below.
FileEntry read_file(const sqlite::Statement& s) {
  FileEntry e;
  e.id = s.get_int64(0);
  e.relative_path = s.get_text(1);
  e.name = s.get_text(2);
  e.extension = s.get_text(3);
  e.size_bytes = s.get_int64(4);
  e.modified_at = s.get_opt_int64(5);
  e.is_present = s.get_int64(6) == 1;
  return e;
}

}  // namespace

FolderContentsPage db_list_folder_contents(
    const db::Catalog& catalog, const std::string& volume_uuid, const std::string& folder_path,
    const std::optional<std::string>& query, bool include_missing, bool include_files,
    bool include_folders, std::uint32_t limit, std::uint32_t offset) {
  auto& conn = thread_read_connection(catalog);
  // Runs before the include flags are looked at, so an unknown uuid fails even when neither list
  // is wanted.
  const auto volume_id =
      conn.query_one<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", volume_uuid);
  // A blank path means the root, stored as "."; any other path is used untrimmed, so its spaces
  // count.
  const std::string path = util::trim_unicode(folder_path).empty() ? std::string(".") : folder_path;
  const std::string trimmed = util::trim_unicode(query.value_or(""));
  // Files are matched on their normalized_name column, folders on SQLite's LOWER(name), which
  // folds ASCII only; each needs its own form of the query. The normalized form alone decides
  // whether either list is filtered.
  const std::string normalized = util::normalize_name(trimmed);
  const std::string lowered = util::unicode_lower(trimmed);
  const bool name_filter = !normalized.empty();
  // The one extra row tells whether another page follows. Widening before the addition keeps the
  // largest limit from wrapping to 0.
  const std::int64_t page_rows = static_cast<std::int64_t>(limit) + 1;
  const std::string presence_folders = include_missing ? "" : " AND fo.is_present = 1";
  const std::string presence_files = include_missing ? "" : " AND f.is_present = 1";

  FolderContentsPage page;
  if (include_folders) {
    std::string where =
        " WHERE fo.volume_id = ? AND fo.parent_relative_path = ?" + presence_folders;
    std::vector<SqlParam> params{volume_id, path};
    if (name_filter) {
      where += " AND LOWER(fo.name) LIKE ? ESCAPE '\\'";
      params.emplace_back(listing_pattern(lowered));
    }
    {
      // Must run before the limit and offset are appended, since the COUNT statement has no
      // placeholders for them.
      auto count = conn.cached("SELECT COUNT(*) FROM folders fo" + where);
      bind_all(*count, params);
      count->step();
      page.total_folders = count->get_int64(0);
    }

    auto rows = conn.cached(
        "SELECT fo.id, fo.relative_path, fo.name, fo.depth, fo.is_present FROM folders fo" + where +
        " ORDER BY fo.name ASC LIMIT ? OFFSET ?");
    params.emplace_back(page_rows);
    params.emplace_back(static_cast<std::int64_t>(offset));
    bind_all(*rows, params);
    while (rows->step()) {
      page.folders.push_back({rows->get_int64(0), rows->get_text(1), rows->get_text(2),
                              rows->get_int64(3), rows->get_int64(4) == 1});
    }
    // With limit 1 and two matches, two rows arrive: the second is dropped and only sets the flag.
    if (static_cast<std::int64_t>(page.folders.size()) > static_cast<std::int64_t>(limit)) {
      page.folders.pop_back();
      page.has_more_folders = true;
    }
  }

  if (include_files) {
    // Files are found through their folder's row, whether or not that folder is present. Without
    // such a row, files lacking a folder_id are matched by their path instead.
    const auto folder_id = conn.query_optional<std::int64_t>(
        "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2 LIMIT 1", volume_id,
        path);
    std::string where;
    std::vector<SqlParam> params{volume_id};
    if (folder_id) {
      where = " WHERE f.volume_id = ? AND f.folder_id = ?";
      params.emplace_back(*folder_id);
    } else if (path == ".") {
      where = " WHERE f.volume_id = ? AND f.folder_id IS NULL AND f.relative_path NOT LIKE '%/%'";
    } else {
      const std::string e = glob_literal(path + "/");
      where =
          " WHERE f.volume_id = ? AND f.folder_id IS NULL AND f.relative_path GLOB ? AND "
          "f.relative_path NOT GLOB ?";
      params.emplace_back(e + "*");
      params.emplace_back(e + "*/*");
    }
    where += presence_files;
    if (name_filter) {
      where += " AND f.normalized_name LIKE ? ESCAPE '\\'";
      params.emplace_back(listing_pattern(normalized));
    }
    {
      auto count = conn.cached("SELECT COUNT(*) FROM files f" + where);
      bind_all(*count, params);
      count->step();
      page.total_files = count->get_int64(0);
    }

    auto rows = conn.cached(
        "SELECT f.id, f.relative_path, f.name, f.extension, f.size_bytes, f.modified_at, "
        "f.is_present FROM files f" +
        where + " ORDER BY f.name ASC LIMIT ? OFFSET ?");
    params.emplace_back(page_rows);
    params.emplace_back(static_cast<std::int64_t>(offset));
    bind_all(*rows, params);
    while (rows->step()) page.files.push_back(read_file(*rows));
    if (static_cast<std::int64_t>(page.files.size()) > static_cast<std::int64_t>(limit)) {
      page.files.pop_back();
      page.has_more_files = true;
    }
    std::vector<std::pair<std::string, FileEntry>> keyed;
    keyed.reserve(page.files.size());
    // std::move is only a cast here; f is moved from when the pair is built, after its name has
    // been lowered.
    for (auto& f : page.files) keyed.emplace_back(util::unicode_lower(f.name), std::move(f));
    // Equal keys keep their SQL order, so "A.txt" stays ahead of "a.txt".
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    page.files.clear();
    for (auto& [key, f] : keyed) page.files.push_back(std::move(f));
  }
  return page;
}

nlohmann::ordered_json to_json(const FolderEntry& e) {
  nlohmann::ordered_json j;
  j["id"] = e.id;
  j["relativePath"] = e.relative_path;
  j["name"] = e.name;
  j["depth"] = e.depth;
  j["isPresent"] = e.is_present;
  return j;
}

nlohmann::ordered_json to_json(const FileEntry& e) {
  nlohmann::ordered_json j;
  j["id"] = e.id;
  j["relativePath"] = e.relative_path;
  j["name"] = e.name;
  j["extension"] = e.extension;
  j["sizeBytes"] = e.size_bytes;
  j["modifiedAt"] = util::json_or_null(e.modified_at);
  j["isPresent"] = e.is_present;
  return j;
}

nlohmann::ordered_json to_json(const FolderContentsPage& page) {
  nlohmann::ordered_json j;
  // Created explicitly so that an empty list is written as [] and not null.
  j["folders"] = nlohmann::ordered_json::array();
  for (const auto& f : page.folders) j["folders"].push_back(to_json(f));
  j["files"] = nlohmann::ordered_json::array();
  for (const auto& f : page.files) j["files"].push_back(to_json(f));
  j["hasMoreFolders"] = page.has_more_folders;
  j["hasMoreFiles"] = page.has_more_files;
  j["totalFolders"] = page.total_folders;
  j["totalFiles"] = page.total_files;
  return j;
}

}  // namespace velmor::search
