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

nlohmann::ordered_json to_json(const TaskStatus& task);

class AsyncTaskRegistry {
 public:
  // Registries of this many records or more drop old finished ones first.
  static constexpr std::size_t kPruneThreshold = 257;
  static constexpr std::size_t kKeep = 256;

  // Prunes when needed, then inserts (replacing a record with the same id).
  void register_task(const TaskStatus& task);
  // Applies fn to the record under the lock and returns a copy, or nullopt
  // when the id is unknown.
  template <typename Fn>
  std::optional<TaskStatus> update(const std::string& id, Fn&& fn) {
    std::lock_guard lock(mu_);
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return std::nullopt;
    fn(it->second);
    return it->second;
  }
  std::optional<TaskStatus> get(const std::string& id) const;
  std::size_t size() const;

 private:
  void prune_finished_tasks();

  mutable std::mutex mu_;
  std::map<std::string, TaskStatus> tasks_;
};

}  // namespace velmor::tasks
