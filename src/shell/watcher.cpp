/*
 * Compares each listing of volume ids with the one kept from the last successful cycle. step()
 * waits, then passes the answer to cycle() as its fresh flag; cycle() lists, calls notify_new(),
 * emits, and replaces previous_ last, because notify_new() needs the old set to tell which ids are
 * new.
 */
#include "shell/watcher.h"

#include <fmt/format.h>

#include <thread>

namespace velmor::shell {

VolumeWatcher::VolumeWatcher(WatcherPorts ports) : ports_(std::move(ports)) {}

void VolumeWatcher::cycle(bool fresh) {
  ConnectedVolumeNames now;
  try {
    now = ports_.list(fresh);
  } catch (const std::exception& e) {
    ports_.log(fmt::format("Cannot poll connected volumes: {}", e.what()));
    return;
  }
  std::set<std::string> ids;
  for (const auto& [id, name] : now) ids.insert(id);
  // The first successful listing is only a baseline: volumes already connected at start cause no
  // notification and no event.
  if (!previous_) {
    previous_ = std::move(ids);
    return;
  }
  if (ids == *previous_) return;
  notify_new(now);
  try {
    ports_.emit_changed();
  } catch (const std::exception& e) {
    ports_.log(fmt::format("Cannot emit connected volume event: {}", e.what()));
  }
  // Reached even when notifying or emitting failed, so the same change is not reported again in
  // the next cycle.
  previous_ = std::move(ids);
}

void VolumeWatcher::notify_new(const ConnectedVolumeNames& now) {
  bool looking = false;
  try {
    looking = ports_.user_is_looking();
  } catch (const std::exception&) {
    looking = false;
  }
  if (looking) return;
  for (const auto& [id, name] : now) {
    if (previous_->count(id)) continue;
    try {
      ports_.notify("Disk connected", fmt::format("{} is now connected.", name));
      ports_.notification_shown();
    } catch (const std::exception& e) {
      ports_.log(fmt::format("Cannot send native disk notification: {}", e.what()));
    }
  }
}

void VolumeWatcher::step() {
  bool changed = false;
  if (ports_.wait_for_change)
    changed = ports_.wait_for_change(
        std::chrono::duration_cast<std::chrono::milliseconds>(kWatchInterval));
  else
    std::this_thread::sleep_for(kWatchInterval);
  cycle(changed);
}

void VolumeWatcher::run() {
  cycle();
  for (;;) step();
}

}  // namespace velmor::shell
