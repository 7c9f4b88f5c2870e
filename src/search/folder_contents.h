// One page of a catalog folder's contents: its child folders and the files
// directly inside it, each list paged, filtered and counted on its own.
// Reads through the calling thread's read connection and only reads; any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"

namespace velmor::search {

struct FolderEntry {
  std::int64_t id = 0;
  std::string relative_path;
  std::string name;
  std::int64_t depth = 0;
  bool is_present = true;
};

struct FileEntry {
  std::int64_t id = 0;
  std::string relative_path;
  std::string name;
  std::string extension;
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> modified_at;
  bool is_present = true;
};

struct FolderContentsPage {
  std::vector<FolderEntry> folders;
  std::vector<FileEntry> files;
  bool has_more_folders = false;
  bool has_more_files = false;
  std::int64_t total_folders = 0;
  std::int64_t total_files = 0;
};

// limit is the page size of each list (the command bounds it to 1..20000).
// Fails with "Query returned no rows" for an unknown volume uuid.
FolderContentsPage db_list_folder_contents(
    const db::Catalog& catalog, const std::string& volume_uuid, const std::string& folder_path,
    const std::optional<std::string>& query, bool include_missing, bool include_files,
    bool include_folders, std::uint32_t limit, std::uint32_t offset);

nlohmann::ordered_json to_json(const FolderEntry& entry);
nlohmann::ordered_json to_json(const FileEntry& entry);
nlohmann::ordered_json to_json(const FolderContentsPage& page);

}  // namespace velmor::search
