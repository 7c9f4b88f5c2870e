// delete_volume_async and get_task_status: the background deletion of a
// volume's index and the look-up of its record.
#include <fmt/format.h>

#include "commands/command_bodies.h"
#include "commands/response_records.h"
#include "db/maintenance.h"
#include "tasks/delete_volume_task.h"

namespace velmor::commands {

void register_task_commands(CommandRegistrar& r) {
  // The deletion is a catalog write: it waits in line with the others.
  BlockingPool& pool = r.write_lane();
  r.add("delete_volume_async", [&pool](CallContext& ctx) -> OutJson {
    ports::AppHandle& app = ctx.app();
    auto st = ctx.shared_state();
    const std::string volume_uuid = ctx.text("volumeUuid");
    const tasks::TaskStatus task =
        tasks::register_delete_volume_task(*st->tasks, app.events(), volume_uuid, ctx.clock());
    pool.submit([&app, &clock = ctx.clock(), registry = st->tasks, catalog = st->catalog,
                 id = task.task_id, volume_uuid] {
      tasks::run_delete_volume_task(registry, app.events(), id, volume_uuid, catalog,
                                    db::delete_volume_data, clock);
    });
    return to_json(TaskStarted{task.task_id});
  });
  r.add("get_task_status", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string task_id = ctx.text("taskId");
    auto task = st.tasks->get(task_id);
    if (!task) throw Error(fmt::format("Task {} not found", task_id));
    return tasks::to_json(*task);
  });
}

}  // namespace velmor::commands
