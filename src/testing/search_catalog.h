// Test helper for the search folder: the shared test catalog and terse
// plain-SQL inserts of volumes, folders, files, tags, tag links and
// notes. For tests only; one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "testing/catalog_file.h"

namespace velmor::testing {

struct FileRow {
  FileRow(std::int64_t size_ = 0, std::optional<std::int64_t> modified_at_ = std::nullopt,
          std::optional<std::int64_t> created_at_fs_ = std::nullopt, bool present_ = true,
          bool without_folder_ = false)
      : size(size_),
        modified_at(modified_at_),
        created_at_fs(created_at_fs_),
        present(present_),
        without_folder(without_folder_) {}
  std::int64_t size = 0;
  std::optional<std::int64_t> modified_at;
  std::optional<std::int64_t> created_at_fs;
  bool present = true;
  bool without_folder = false;  // folder_id NULL
};

class SearchCatalog : public CatalogFile {
 public:
  // A volume with its root folder "."; returns the volume id.
  std::int64_t add_volume(const std::string& uuid, const std::string& name,
                          std::optional<std::string> label = std::nullopt);
  // A folder below the folder its path names (times are stored texts).
  std::int64_t add_folder(std::int64_t volume_id, const std::string& relative_path,
                          bool present = true,
                          const std::string& created_at = "2024-01-01T00:00:00+00:00",
                          const std::string& updated_at = "2024-01-02T00:00:00+00:00");
  // A file in the folder its path names; extension and normalised name derived.
  std::int64_t add_file(std::int64_t volume_id, const std::string& relative_path,
                        const FileRow& row = {});
  std::int64_t add_tag(const std::string& name);
  void tag(std::int64_t tag_id, const std::string& entity_type, std::int64_t entity_id);
  void add_note(const std::string& entity_type, std::int64_t entity_id, const std::string& body);
  void set_flag(const std::string& key, const std::string& value);
};

}  // namespace velmor::testing
