#include "scanner/scan_control.h"

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::scanner {

ScanControl::Claim::~Claim() {
  if (control_ == nullptr) return;
  std::lock_guard lock(control_->mutex_);
  control_->running_.erase(uuid_);
}

ScanControl::Claim ScanControl::claim_volume(const std::string& uuid) {
  std::lock_guard lock(mutex_);
  if (!running_.insert(uuid).second) throw Error(fmt::format("Scan already running for volume {}", uuid));
  return Claim(this, uuid);
}

}  // namespace velmor::scanner
