// velmor-driver --app-data DIR [--volumes FILE]
//
// Runs the command layer headless: one JSON request per line on standard input,
// {"id": N, "cmd": NAME, "args": OBJECT}; one answer line per request on
// standard output as soon as it is answered (each request runs on a worker,
// so answers come in any order and are matched by id), {"id": N, "ok": true, "value": V}
// or {"id": N, "ok": false, "error": TEXT}; every event as
// {"event": NAME, "payload": P}. Exits at end of input once every pending
// answer is written. A test tool, not the product.
//
// The window, tray, notifier and opener succeed and report each call on
// standard error as one line {"port": ..., "call": ..., ...arguments}; other
// standard-error lines are the core's own messages. --volumes FILE replaces
// the system's mount list with a JSON list of {"mountPoint", "label",
// "filesystem", "serial", "total", "available", "optical"} objects, read again
// whenever the file changes.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "commands/command_layer.h"
#include "commands/json_out.h"
#include "db/catalog.h"
#include "db/search_index.h"
#include "driver_ports.h"
#include "state/app_state.h"
#include "util/request_json.h"
#include "volumes/connected_volumes.h"
#include "volumes/fake_volume_services.h"
#include "volumes/linux_volume_services.h"

namespace {

using velmor::commands::OutJson;

struct Options {
  std::filesystem::path app_data;
  std::optional<std::filesystem::path> volumes;
};

int usage() {
  std::fprintf(stderr, "usage: velmor-driver --app-data DIR [--volumes FILE]\n");
  return 2;
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--app-data" && i + 1 < argc) {
      o.app_data = argv[++i];
      have_dir = true;
    } else if (arg == "--volumes" && i + 1 < argc) {
      o.volumes = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!have_dir) return std::nullopt;
  return o;
}

// With the fake disk list every enumeration reads the list again, so that a
// test sees a disk come and go at once instead of after the cache's age.
class AlwaysStaleClock final : public velmor::MonotonicClock {
 public:
  time_point now() const override {
    return time_point(std::chrono::seconds(ticks_.fetch_add(10) + 10));
  }

 private:
  mutable std::atomic<std::int64_t> ticks_{0};
};

std::string answer_line(const std::string& id_text, const velmor::commands::Answer& a) {
  return fmt::format("{{\"id\":{},\"ok\":{},\"{}\":{}}}", id_text, a.ok ? "true" : "false",
                     a.ok ? "value" : "error", a.text());
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) return usage();

  velmor::driver::LineWriter out(stdout);
  velmor::driver::LineWriter log(stderr);
  velmor::driver::DriverApp app(out, log);

  std::shared_ptr<velmor::state::AppState> state;
  try {
    auto catalog = velmor::db::open_catalog(options->app_data / "velmor.sqlite3");
    state = std::make_shared<velmor::state::AppState>(catalog, options->app_data);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmor-driver: %s\n", e.what());
    return 1;
  }

  std::thread index_check([catalog = state->catalog] {
    try {
      velmor::db::check_search_index(catalog, std::cerr);
    } catch (const std::exception& e) {
      std::cerr << "Search index rebuild failed: " << e.what() << "\n";
    }
  });

  // --volumes swaps the system's mount list for the fake one, read again
  // whenever its file changes.
  std::unique_ptr<velmor::volumes::VolumeServices> volume_services;
  velmor::volumes::ConnectedVolumeCache fake_cache;
  AlwaysStaleClock stale_clock;
  if (options->volumes) {
    volume_services = std::make_unique<velmor::volumes::FakeVolumeServices>(
        velmor::volumes::FakeVolumeServices::from_file(*options->volumes));
  } else {
    volume_services = std::make_unique<velmor::volumes::LinuxVolumeServices>();
  }

  velmor::commands::CommandLayer commands(app, state, *volume_services,
                                          options->volumes ? &fake_cache : nullptr,
                                          options->volumes ? &stale_clock : nullptr);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    nlohmann::json request;
    std::string id_text = "null";
    try {
      request = velmor::util::parse_request_json(line);
      if (!request.is_object()) throw std::runtime_error("a request line must be a JSON object");
      if (request.contains("id")) id_text = velmor::commands::dump_compact(OutJson(request["id"]));
      if (!request.contains("cmd") || !request["cmd"].is_string()) {
        throw std::runtime_error("a request needs \"cmd\" as a string");
      }
    } catch (const std::exception& e) {
      out.write(answer_line(id_text, {false, fmt::format("Bad request line: {}", e.what())}));
      continue;
    }
    velmor::commands::Invocation inv;
    inv.command = request["cmd"].get<std::string>();
    if (request.contains("args")) inv.payload = request["args"];
    inv.respond = [&out, id_text](velmor::commands::Answer a) {
      out.write(answer_line(id_text, a));
    };
    const std::string name = inv.command;
    if (!commands.dispatch_command(std::move(inv))) {
      out.write(answer_line(id_text, {false, fmt::format("Command {} not found", name)}));
    }
  }

  commands.wait_idle();
  index_check.join();
  return 0;
}
