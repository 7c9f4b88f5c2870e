// Test helper: a fresh folder under the system temporary folder, removed with
// everything in it when the object is destroyed. For tests only.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
  // Writes a file (creating its folders) and returns its full path.
  std::filesystem::path write_file(const std::string& rel, const std::string& contents = "") const;
  std::filesystem::path make_dir(const std::string& rel) const;

 private:
  std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace velmor::testing
