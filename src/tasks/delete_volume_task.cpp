/*
 * Takes a deletion from queued through running to completed or failed, writing each state to the
 * registry before sending the record as an event. register_delete_volume_task() comes first, since
 * the task_id it returns is how run_delete_volume_task() finds the record. Reporting is secondary:
 * a failed send or an unknown id does not stop the deletion.
 */
#include "tasks/delete_volume_task.h"

#include <exception>

#include "tasks/task_id.h"
#include "util/error.h"
#include "util/time.h"

namespace velmor::tasks {

namespace {

void send(ports::EventSink& events, const TaskStatus& task) {
  try {
    events.emit(kTaskProgressEvent, to_json(task));
  } catch (...) {
    // The record is up to date in any case.
  }
}

std::string fault_text(const char* what) {
  if (what == nullptr) return "deletion job ended in an unhandled fault";
  return std::string("deletion job ended in an unhandled fault: ") + what;
}

}  // namespace

TaskStatus register_delete_volume_task(AsyncTaskRegistry& registry, ports::EventSink& events,
                                       const std::string& volume_uuid, const WallClock& clock) {
  // Part of the id, so repeated requests for one volume get different ids once the clock has
  // moved; with equal times the later record replaces the earlier. started_at is a second reading
  // and may differ slightly.
  const std::string name_time = util::now_rfc3339(clock);
  TaskStatus task;
  task.task_id = delete_volume_task_id(volume_uuid, name_time);
  task.task_type = "delete_volume";
  task.status = "queued";
  task.message = "Queued";
  task.started_at = util::now_rfc3339(clock);
  registry.register_task(task);
  send(events, task);
  return task;
}

void run_delete_volume_task(
    std::shared_ptr<AsyncTaskRegistry> registry, ports::EventSink& events,
    const std::string& task_id, const std::string& volume_uuid, const db::Catalog& catalog,
    const std::function<bool(const db::Catalog&, const std::string&)>& delete_data,
    const WallClock& clock) {
  try {
    auto running = registry->update(task_id, [](TaskStatus& t) {
      t.status = "running";
      t.message = "Deleting volume index";
    });
    // update() returned a copy, so the event is sent after the registry's mutex has been released.
    if (running) send(events, *running);
  } catch (...) {
    // An unusable registry skips the report; the deletion still runs.
  }

  // Stays empty when delete_data throws. A value of false means the volume was not found, which
  // still ends as completed.
  std::optional<bool> deleted;
  std::string failure;
  bool fault = false;
  try {
    deleted = delete_data(catalog, volume_uuid);
  } catch (const Error& e) {
    // An Error keeps its own text and is reported as "Failed"; the handlers below set fault, which
    // selects "Task join error".
    failure = e.what();
  } catch (const std::exception& e) {
    fault = true;
    failure = fault_text(e.what());
  } catch (...) {
    fault = true;
    failure = fault_text(nullptr);
  }

  try {
    auto done = registry->update(task_id, [&](TaskStatus& t) {
      t.finished_at = util::now_rfc3339(clock);
      if (deleted) {
        t.status = "completed";
        t.progress = 100.0f;
        t.message = *deleted ? "Completed" : "Volume not found";
        t.result = *deleted;
      } else {
        t.status = "failed";
        t.message = fault ? "Task join error" : "Failed";
        t.error = failure;
      }
    });
    if (done) send(events, *done);
  } catch (...) {
  }
}

}  // namespace velmor::tasks
