// The in-memory registry of background tasks (the background deletion of a
// volume's index): task records by id behind one mutex, with the pruning of
// old finished records. Shared by reference between AppState and running
// tasks; every method may be called from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "util/error.h"

namespace velmor::tasks {

struct TaskStatus {
  std::string task_id;
  std::string task_type;
  std::string status;
  std::optional<float> progress;
  std::optional<std::string> message;
  std::optional<std::string> error;
  std::string started_at;
  std::optional<std::string> finished_at;
  std::optional<bool> result;
};

// All nine keys every time; progress as the shortest decimal of the float
// (100 is written 100.0), null when absent or not finite.
nlohmann::ordered_json to_json(const TaskStatus& task);

inline constexpr const char* kRegistryLockMessage = "Cannot lock async task registry";

class AsyncTaskRegistry {
 public:
  // Registries of this many records or more drop old finished ones first.
  static constexpr std::size_t kPruneThreshold = 257;
  static constexpr std::size_t kKeep = 256;

  // Prunes when needed, then inserts (replacing a record with the same id).
  void register_task(const TaskStatus& task);
  // Applies fn to the record under the lock and returns a copy, or nullopt
  // when the id is unknown. An exception from fn leaves the registry unusable
  // (every later call throws kRegistryLockMessage), since the record may be
  // half changed.
  template <typename Fn>
  std::optional<TaskStatus> update(const std::string& id, Fn&& fn) {
    std::lock_guard lock(mu_);
    check_usable();
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return std::nullopt;
    try {
      fn(it->second);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
    return it->second;
  }
  std::optional<TaskStatus> get(const std::string& id) const;
  std::size_t size() const;

 private:
  void prune_finished_tasks();
  void check_usable() const {
    if (poisoned_) throw Error(kRegistryLockMessage);
  }

  mutable std::mutex mu_;
  std::map<std::string, TaskStatus> tasks_;
  bool poisoned_ = false;
};

}  // namespace velmor::tasks
