// The dispatcher: the one entry of the core for every command the interface
// invokes. It matches the exact name against the command table and hands the
// command to the blocking pool, or to the write lane for the catalog writes,
// which answer it later, whatever its mode. May be called from any number of
// threads at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/blocking_pool.h"
#include "commands/call_context.h"
#include "commands/invocation.h"
#include "commands/json_out.h"
#include "ports/app_handle.h"
#include "state/app_state.h"
#include "util/clock.h"

namespace velmor::volumes {
class VolumeServices;
class ConnectedVolumeCache;
}  // namespace velmor::volumes

namespace velmor::commands {

enum class Mode { kSync, kAsync };

// A command's body: takes its arguments from the context in table order, does
// its work and returns the result's JSON; failures throw.
using Handler = std::function<OutJson(CallContext&)>;

// What command bodies reach besides AppState. Outlives the dispatcher.
struct CommandEnv {
  ports::AppHandle& app;
  BlockingPool& pool;
  // The mount list and path resolution (the fake one in tests and the driver).
  const volumes::VolumeServices& volumes;
  // The connected-volume cache and its clock; the process-wide cache and the
  // steady clock when null.
  volumes::ConnectedVolumeCache* volume_cache = nullptr;
  const MonotonicClock* clock = nullptr;
  // The time stamps commands write; the system clock when null.
  const WallClock* wall_clock = nullptr;
};

// Every command name with its mode, as the interface knows them.
struct CommandName {
  const char* name;
  Mode mode;
};
const std::vector<CommandName>& all_commands();

class Dispatcher {
 public:
  // Throws std::logic_error when a name of all_commands() has no body.
  explicit Dispatcher(CommandEnv env);

  // Registers the application state; commands that take `state` fail with the
  // missing-state error until then.
  void set_state(std::shared_ptr<state::AppState> state);

  // True when the name is a command (it will be answered); false leaves the
  // invocation unanswered for the caller's "Command {} not found". Every
  // command, kSync ones too, runs on the blocking pool, so the caller never
  // waits for one and a slow command (an import, a write waiting for a scan's
  // lock) never holds up an unrelated one. Answers come in any order.
  bool dispatch_on_worker(Invocation invocation);

  // Waits until every handed-off command and background task has answered.
  // The pool first: a job there may hand a background write to the lane.
  void wait_idle() {
    env_.pool.wait_idle();
    writes_.wait_idle();
  }

  const CommandEnv& env() const { return env_; }

 private:
  struct Entry {
    Mode mode;
    Handler handler;
    bool write = false;
  };

  void add(const char* name, Handler handler);
  void run(const Entry& entry, const Invocation& invocation, bool async);
  std::shared_ptr<state::AppState> current_state() const;

  CommandEnv env_;
  std::map<std::string, Entry, std::less<>> table_;
  mutable std::mutex state_mu_;
  std::shared_ptr<state::AppState> state_;
  // The write lane (commands/write_lane.h); last, so it ends first.
  BlockingPool writes_{1};

  friend class CommandRegistrar;
};

// Adds bodies to a dispatcher's table by name; the mode comes from all_commands().
class CommandRegistrar {
 public:
  explicit CommandRegistrar(Dispatcher& d) : d_(d) {}
  void add(const char* name, Handler handler) { d_.add(name, std::move(handler)); }
  const CommandEnv& env() const { return d_.env_; }
  // The write lane, for background jobs that write the catalog.
  BlockingPool& write_lane() const { return d_.writes_; }

 private:
  Dispatcher& d_;
};

// The text an async job gives when it ended in a fault rather than an error.
std::string job_fault_text(const char* what);

}  // namespace velmor::commands
