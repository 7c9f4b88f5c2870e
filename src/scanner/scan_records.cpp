/*
 * Turns a scan's result and its progress payload into JSON objects that keep their keys in the
 * order of assignment. Absent optional values become null instead of being left out.
 */
#include "scanner/scan_records.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "util/json.h"

namespace velmor::scanner {

namespace {

// A single-precision value written with its own shortest digits (12.5f as
// 12.5, not 12.5000000001...).
nlohmann::ordered_json float_json(float value) {
  // JSON has no NaN or infinity, so these become null.
  if (!std::isfinite(value)) return nullptr;
  // Widening 0.1f directly would give 0.10000000149011612; its shortest digits "0.1", read back as
  // a double, give 0.1.
  std::string digits = fmt::format("{}", value);
  return std::strtod(digits.c_str(), nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const ScanResult& r) {
  nlohmann::ordered_json j;
  j["volumeUuid"] = r.volume_uuid;
  j["scanId"] = r.scan_id;
  j["scannedFiles"] = r.scanned_files;
  j["scannedFolders"] = r.scanned_folders;
  j["scannedBytes"] = r.scanned_bytes;
  j["startedAt"] = r.started_at;
  j["finishedAt"] = r.finished_at;
  return j;
}

nlohmann::ordered_json to_json(const ScanProgressPayload& p) {
  nlohmann::ordered_json j;
  j["volumeUuid"] = p.volume_uuid;
  j["scanId"] = p.scan_id;
  j["phase"] = p.phase;
  j["scannedFiles"] = p.scanned_files;
  j["scannedFolders"] = p.scanned_folders;
  j["scannedBytes"] = p.scanned_bytes;
  j["estimatedProgress"] = p.estimated_progress ? float_json(*p.estimated_progress) : nullptr;
  j["currentPath"] = util::json_or_null(p.current_path);
  return j;
}

}  // namespace velmor::scanner
