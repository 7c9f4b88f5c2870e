/*
 * Matches a command's name against a table, runs its body on a worker and turns what it returns or
 * throws into an answer. The constructor fills the table through the registrar; an entry takes its
 * mode from the name list and its lane from runs_on_write_lane. dispatch_on_worker only finds the
 * entry and queues a job, and run builds the context, calls the body and passes the answer to
 * respond. The table is read without a lock, so bodies must be in place before calls are in
 * flight; the state pointer has its own mutex.
 */
#include "commands/dispatcher.h"

#include <atomic>
#include <stdexcept>

#include <fmt/format.h>

#include "commands/command_bodies.h"
#include "commands/write_lane.h"
#include "db/volume_work.h"

namespace velmor::commands {

// Built on the first call and shared by reference afterwards; C++ makes that first build safe
// between threads. In this dispatcher the mode decides only how run words a fault, not which
// thread is used.
const std::vector<CommandName>& all_commands() {
  static const std::vector<CommandName> names = {
      {"add_volume", Mode::kSync},
      {"cancel_scan", Mode::kSync},
      {"list_volumes", Mode::kSync},
      {"get_volume_storage", Mode::kSync},
      {"update_volume_metadata", Mode::kSync},
      {"list_connected_volumes", Mode::kSync},
      {"get_catalog_stats", Mode::kSync},
      {"get_search_index_status", Mode::kSync},
      {"get_folder_id", Mode::kSync},
      {"get_folder_stats", Mode::kSync},
      {"scan_volume", Mode::kAsync},
      {"search_files", Mode::kAsync},
      {"count_search_files", Mode::kAsync},
      {"list_folder_contents", Mode::kAsync},
      {"list_tag_items", Mode::kAsync},
      {"get_timeline_stats", Mode::kAsync},
      {"get_disk_map_summary", Mode::kAsync},
      {"delete_volume", Mode::kAsync},
      {"reset_catalog_data", Mode::kAsync},
      {"vacuum_catalog", Mode::kAsync},
      {"delete_volume_async", Mode::kSync},
      {"get_task_status", Mode::kSync},
      {"read_preview", Mode::kSync},
      {"open_path", Mode::kSync},
      {"quick_look", Mode::kSync},
      {"delete_file", Mode::kSync},
      {"delete_folder", Mode::kSync},
      {"get_note", Mode::kSync},
      {"upsert_note", Mode::kSync},
      {"list_tags", Mode::kSync},
      {"create_tag", Mode::kSync},
      {"update_tag", Mode::kSync},
      {"delete_tag", Mode::kSync},
      {"ensure_favorites_tag", Mode::kSync},
      {"list_entity_tags", Mode::kSync},
      {"assign_tag_to_entity", Mode::kSync},
      {"remove_tag_from_entity", Mode::kSync},
      {"list_smart_folders", Mode::kSync},
      {"get_smart_folder", Mode::kSync},
      {"create_smart_folder", Mode::kSync},
      {"update_smart_folder", Mode::kSync},
      {"delete_smart_folder", Mode::kSync},
      {"export_volume_index", Mode::kSync},
      {"export_all_indexes", Mode::kSync},
      {"import_indexes", Mode::kSync},
      {"show_main_window", Mode::kSync},
      {"minimize_main_window", Mode::kSync},
      {"hide_main_window", Mode::kSync},
      {"toggle_main_window_maximize", Mode::kSync},
      {"toggle_main_window_fullscreen", Mode::kSync},
      {"set_tray_icon_visible", Mode::kSync},
      {"set_dock_icon_visible", Mode::kSync},
      {"set_dock_icon_preference", Mode::kSync},
      {"send_system_notification", Mode::kSync},
  };
  return names;
}

// The number counts faults, not jobs, and is shared by the whole process: a first fault "boom"
// reads "job 1 ended in an unhandled fault: boom", the next one says job 2.
std::string job_fault_text(const char* what) {
  static std::atomic<std::uint64_t> next_job{1};
  const auto job = next_job.fetch_add(1);
  if (what == nullptr) return fmt::format("job {} ended in an unhandled fault", job);
  return fmt::format("job {} ended in an unhandled fault: {}", job, what);
}

namespace {

// The whole message (what() would stop at an embedded NUL), with each NUL
// shown as \0 so the interface sees where it was.
std::string shown_message(const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  const std::string text = error ? error->message() : std::string(e.what());
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') {
      // Two characters, a backslash and a zero, so "a", NUL, "b" grows from three characters to
      // four.
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Dispatcher::Dispatcher(CommandEnv env) : env_(env) {
  // add throws for a body whose name is not in the list; the loop below covers the reverse case,
  // so the two must match both ways.
  CommandRegistrar registrar(*this);
  register_all_commands(registrar);
  // The name table and the bodies are written apart; a name without its
  // body is a build mistake, found here rather than by the interface.
  for (const auto& c : all_commands()) {
    if (!table_.contains(c.name))
      throw std::logic_error(fmt::format("command {} has no body", c.name));
  }
}

void Dispatcher::add(const char* name, Handler handler) {
  for (const auto& c : all_commands()) {
    if (std::string_view(c.name) == name) {
      // Adding a known name again replaces its body. Queued jobs refer to the entry itself, so
      // this must not happen while one may be running.
      table_[name] = Entry{c.mode, std::move(handler), runs_on_write_lane(name)};
      return;
    }
  }
  throw std::logic_error(fmt::format("no command named {}", name));
}

void Dispatcher::set_state(std::shared_ptr<state::AppState> state) {
  std::lock_guard lock(state_mu_);
  state_ = std::move(state);
}

std::shared_ptr<state::AppState> Dispatcher::current_state() const {
  // Returns a copy of the pointer, which keeps the state alive for a running command even if
  // set_state replaces it meanwhile.
  std::lock_guard lock(state_mu_);
  return state_;
}

bool Dispatcher::dispatch_on_worker(Invocation invocation) {
  auto it = table_.find(invocation.command);
  if (it == table_.end()) return false;
  const Entry& entry = it->second;
  auto shared = std::make_shared<Invocation>(std::move(invocation));
  if (!entry.write) {
    // Entries of a std::map do not move when others are added, so the reference still holds when
    // the job runs later.
    env_.pool.submit([this, &entry, shared] { run(entry, *shared, entry.mode == Mode::kAsync); });
    return true;
  }
  writes_.submit([this, &entry, shared] {
    // A running scan lets the write in at its next commit.
    std::optional<db::WriteTurn> turn;
    // The turn lasts to the end of the job, the answer included. Without a state there is no
    // catalog path to take a turn on, and the body still runs.
    if (auto st = current_state()) turn.emplace(st->catalog.path().string());
    run(entry, *shared, entry.mode == Mode::kAsync);
  });
  return true;
}

void Dispatcher::run(const Entry& entry, const Invocation& invocation, bool async) {
  Answer answer;
  try {
    // Inside the try, so that a failure to build the context is answered too.
    CallContext ctx(invocation, env_.app, current_state(),
                    env_.wall_clock ? *env_.wall_clock : SystemClock::instance());
    answer.value = entry.handler(ctx);
    // Reached only when the body has returned; a throw leaves ok as it was.
    answer.ok = true;
  } catch (const Error& e) {
    answer.value = shown_message(e);
  } catch (const std::exception& e) {
    // An Error is an ordinary failure in both modes. Other exceptions are faults, which get a job
    // number only for async commands.
    answer.value = async ? job_fault_text(e.what()) : shown_message(e);
  } catch (...) {
    answer.value = async ? job_fault_text(nullptr) : "unknown error";
  }
  if (invocation.respond) invocation.respond(std::move(answer));
}

}  // namespace velmor::commands
