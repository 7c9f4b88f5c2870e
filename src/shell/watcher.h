// The connected-volume watcher: whenever the mount table changes, and at the
// latest every 4 seconds, it lists the connected volumes (a change bypasses
// the listing cache); when the set of identities changed it notifies each newly
// connected one (unless the user is looking at the main window) and emits
// velmor://connected-volumes-changed. It runs on a thread of its own for the
// life of the process and reaches the rest only through its ports.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velmor::shell {

inline constexpr const char* kConnectedVolumesChangedEvent = "velmor://connected-volumes-changed";
inline constexpr std::chrono::seconds kWatchInterval{4};

// Volume identity (signature) -> display name.
using ConnectedVolumeNames = std::map<std::string, std::string>;

struct WatcherPorts {
  // fresh: read the disks now rather than a cached listing; throws on failure.
  std::function<ConnectedVolumeNames(bool fresh)> list;
  // Waits up to `limit`; true when the mount table changed meanwhile.
  std::function<bool(std::chrono::milliseconds limit)> wait_for_change;
  std::function<bool()> user_is_looking;  // main window present, visible and focused
  std::function<void(const std::string& title, const std::string& body)>
      notify;                                        // throws on failure
  std::function<void()> emit_changed;                // throws on failure
  std::function<void()> notification_shown;          // after each notification shown
  std::function<void(const std::string& line)> log;  // one line on standard error
};

class VolumeWatcher {
 public:
  explicit VolumeWatcher(WatcherPorts ports);

  // One cycle: list, compare, notify and emit. A failed listing keeps the
  // previous set, so it causes no event and no notification.
  void cycle(bool fresh = false);
  // Waits for a change of the mount table or the pause, then one cycle
  // (fresh after a change).
  void step();
  // A first cycle, then step() forever; never returns.
  [[noreturn]] void run();

 private:
  void notify_new(const ConnectedVolumeNames& now);

  WatcherPorts ports_;
  std::optional<std::set<std::string>> previous_;
};

}  // namespace velmor::shell
