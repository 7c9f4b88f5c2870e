/*
 * Stores task records in a map under one mutex and turns a record into the JSON that events carry.
 * register_task() and get() lock and then check for an earlier failed update, while size() only
 * locks and so still answers afterwards. Pruning happens only inside register_task(), with the
 * lock already held.
 */
#include "tasks/task_registry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "util/json.h"

#include <fmt/format.h>

namespace velmor::tasks {

namespace {

nlohmann::ordered_json progress_json(std::optional<float> progress) {
  if (!progress || !std::isfinite(*progress)) return nullptr;
  // The float's shortest decimal, so 0.1f is written 0.1 rather than its
  // widened double digits.
  return std::stod(fmt::format("{}", *progress));
}

}  // namespace

nlohmann::ordered_json to_json(const TaskStatus& t) {
  nlohmann::ordered_json j;
  j["taskId"] = t.task_id;
  j["taskType"] = t.task_type;
  j["status"] = t.status;
  j["progress"] = progress_json(t.progress);
  j["message"] = util::json_or_null(t.message);
  j["error"] = util::json_or_null(t.error);
  j["startedAt"] = t.started_at;
  j["finishedAt"] = util::json_or_null(t.finished_at);
  j["result"] = util::json_or_null(t.result);
  return j;
}

void AsyncTaskRegistry::register_task(const TaskStatus& task) {
  std::lock_guard lock(mu_);
  check_usable();
  if (tasks_.size() >= kPruneThreshold) prune_finished_tasks();
  tasks_[task.task_id] = task;
}

void AsyncTaskRegistry::prune_finished_tasks() {
  std::vector<std::pair<std::string, std::string>> finished;  // started_at, id
  for (const auto& [id, t] : tasks_) {
    // Queued and running records are not candidates, so the map can grow past the threshold when
    // few have finished.
    if (t.status == "completed" || t.status == "failed") finished.emplace_back(t.started_at, id);
  }
  // Times are compared as text, which matches time order only while they share one format and
  // offset.
  std::stable_sort(finished.begin(), finished.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The caller guarantees at least 257 records, so this unsigned subtraction cannot wrap; 300
  // records give an excess of 44.
  const std::size_t excess = tasks_.size() - kKeep;
  for (std::size_t i = 0; i < finished.size() && i < excess; ++i) tasks_.erase(finished[i].second);
}

std::optional<TaskStatus> AsyncTaskRegistry::get(const std::string& id) const {
  std::lock_guard lock(mu_);
  check_usable();
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return std::nullopt;
  return it->second;
}

std::size_t AsyncTaskRegistry::size() const {
  std::lock_guard lock(mu_);
  return tasks_.size();
}

}  // namespace velmor::tasks
