// Test helper: a dispatcher over a FakeApp and a fresh catalog, and a call
// that waits for the answer of sync and async commands alike. Tests only.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "commands/dispatcher.h"
#include "testing/catalog_fixture.h"
#include "testing/fake_app.h"
#include "volumes/connected_volumes.h"
#include "volumes/fake_volume_services.h"

namespace velmor::commands {

struct TestDispatch {
  // Stored times come from `wall_clock` when given, else from the system clock.
  explicit TestDispatch(bool with_state = true, const WallClock* wall_clock = nullptr)
      : dispatcher(CommandEnv{app, pool, volumes, &volume_cache, &clock, wall_clock}) {
    state = std::make_shared<state::AppState>(fixture.catalog(), fixture.dir().path());
    if (with_state) dispatcher.set_state(state);
  }
  ~TestDispatch() { dispatcher.wait_idle(); }

  // The answer, or nullopt when the name is not a command.
  std::optional<Answer> call(const std::string& command, const std::string& args_json = "{}") {
    return call_json(command, nlohmann::json::parse(args_json));
  }
  std::optional<Answer> call_json(const std::string& command, nlohmann::json args,
                                  bool raw_bytes = false) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    Invocation inv{command, std::move(args), raw_bytes,
                   [promise](Answer a) { promise->set_value(std::move(a)); }};
    if (!dispatcher.dispatch_on_worker(std::move(inv))) return std::nullopt;
    return future.get();
  }
  // The answer's JSON text; failures are prefixed "ERR " for short expectations.
  std::string text(const std::string& command, const std::string& args_json = "{}") {
    auto a = call(command, args_json);
    if (!a) return "NOT FOUND";
    return a->ok ? a->text() : "ERR " + a->text();
  }

  testing::CatalogFixture fixture;
  testing::FakeApp app;
  // No disks until a test sets some.
  volumes::FakeVolumeServices volumes;
  // A cache of this test's own; step `clock` past its age to see new disks.
  volumes::ConnectedVolumeCache volume_cache;
  FakeClock clock;
  BlockingPool pool;
  Dispatcher dispatcher;
  std::shared_ptr<state::AppState> state;
};

}  // namespace velmor::commands
