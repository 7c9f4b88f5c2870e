// The records a scan takes and gives: the request, the result, the progress
// payload of "scan://progress" and the walk's saturating counters, with
// their JSON forms (keys in the interface's order, absent values as null).
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::scanner {

struct ScanVolumeRequest {
  std::string volume_uuid;
  std::optional<std::vector<std::string>> extra_excluded_paths;
  std::optional<bool> mark_missing;  // absent means true
};

struct ScanResult {
  std::string volume_uuid;
  std::int64_t scan_id = 0;
  std::uint64_t scanned_files = 0;
  std::uint64_t scanned_folders = 0;
  std::uint64_t scanned_bytes = 0;
  std::string started_at;
  std::string finished_at;
};

inline constexpr const char* kScanProgressEvent = "scan://progress";

struct ScanProgressPayload {
  std::string volume_uuid;
  std::int64_t scan_id = 0;
  std::string phase;  // "running", "completed" or "failed"
  std::uint64_t scanned_files = 0;
  std::uint64_t scanned_folders = 0;
  std::uint64_t scanned_bytes = 0;
  std::optional<float> estimated_progress;
  std::optional<std::string> current_path;
};

// The walk's counters; each saturates at its largest value.
struct ScanCounters {
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
  std::uint64_t bytes = 0;

  static std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
  }
  void add_file(std::uint64_t size) {
    files = saturating_add(files, 1);
    bytes = saturating_add(bytes, size);
  }
  void add_folder() { folders = saturating_add(folders, 1); }
};

nlohmann::ordered_json to_json(const ScanResult& result);
nlohmann::ordered_json to_json(const ScanProgressPayload& payload);

}  // namespace velmor::scanner
