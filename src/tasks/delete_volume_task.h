// The background deletion of a volume's index: registering its task record
// and running the deletion while reporting each state change into the
// registry and as a "velmor://task-progress" event. register_delete_volume_task
// runs on the command's thread, run_delete_volume_task on a worker thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "db/catalog.h"
#include "ports/event_sink.h"
#include "tasks/task_registry.h"
#include "util/clock.h"

namespace velmor::tasks {

inline constexpr const char* kTaskProgressEvent = "velmor://task-progress";

// Builds the queued record, prunes and inserts it, and sends its event.
// Throws kRegistryLockMessage when the registry is unusable (nothing
// registered, nothing sent). Returns the record.
TaskStatus register_delete_volume_task(AsyncTaskRegistry& registry, ports::EventSink& events,
                                       const std::string& volume_uuid,
                                       const WallClock& clock = SystemClock::instance());

// Marks the task running, deletes the volume's data, records the outcome.
// `delete_data` is the deletion (delete_volume_data in the program); an
// exception that is not a velmor::Error counts as a job that did not complete.
// Never throws.
void run_delete_volume_task(
    std::shared_ptr<AsyncTaskRegistry> registry, ports::EventSink& events,
    const std::string& task_id, const std::string& volume_uuid, const db::Catalog& catalog,
    const std::function<bool(const db::Catalog&, const std::string&)>& delete_data,
    const WallClock& clock = SystemClock::instance());

}  // namespace velmor::tasks
