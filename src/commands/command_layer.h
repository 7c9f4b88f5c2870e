// The command layer as a program holds it: the blocking pool, the dispatcher
// and the registered state, built once after setup. The shell hands it every
// invocation from its main thread, the headless driver from its input loop;
// each is answered from a worker of the pool (or the dispatcher's write lane),
// never on the caller's thread.
// Destroying it waits for every command and background task in flight.
#pragma once

#include <memory>

#include "commands/blocking_pool.h"
#include "commands/dispatcher.h"

namespace velmor::commands {

class CommandLayer {
 public:
  // `app` and `volumes` (and the cache and clocks when given) outlive the layer.
  CommandLayer(ports::AppHandle& app, std::shared_ptr<state::AppState> state,
               const volumes::VolumeServices& volumes,
               volumes::ConnectedVolumeCache* volume_cache = nullptr,
               const MonotonicClock* clock = nullptr, const WallClock* wall_clock = nullptr)
      : dispatcher_(CommandEnv{app, pool_, volumes, volume_cache, clock, wall_clock}) {
    dispatcher_.set_state(std::move(state));
  }
  ~CommandLayer() { dispatcher_.wait_idle(); }
  CommandLayer(const CommandLayer&) = delete;
  CommandLayer& operator=(const CommandLayer&) = delete;

  // See Dispatcher::dispatch_on_worker.
  bool dispatch_command(Invocation invocation) {
    return dispatcher_.dispatch_on_worker(std::move(invocation));
  }
  void wait_idle() { dispatcher_.wait_idle(); }
  Dispatcher& dispatcher() { return dispatcher_; }

 private:
  BlockingPool pool_;
  Dispatcher dispatcher_;
};

}  // namespace velmor::commands
