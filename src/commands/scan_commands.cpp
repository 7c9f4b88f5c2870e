// scan_volume: one scan of a registered volume on the blocking pool, with its
// progress events; cancel_scan stops every scan running when it arrives.
#include "commands/command_bodies.h"
#include "commands/request_records.h"
#include "scanner/scan_control.h"
#include "scanner/volume_scan.h"

namespace velmor::commands {

void register_scan_commands(CommandRegistrar& r) {
  const volumes::VolumeServices& services = r.env().volumes;
  r.add("scan_volume", [&services](CallContext& ctx) -> OutJson {
    ports::AppHandle& app = ctx.app();
    auto st = ctx.shared_state();
    const auto request = ctx.request<scanner::ScanVolumeRequest>();
    const scanner::ScanEnvironment env{
        st->catalog, app.events(), *st->scan_epoch, services, SteadyClock::instance(), ctx.clock()};
    return scanner::to_json(scanner::run_volume_scan(env, request));
  });
  r.add("cancel_scan", [](CallContext& ctx) -> OutJson {
    scanner::cancel_scans(*ctx.state().scan_epoch);
    return nullptr;
  });
}

}  // namespace velmor::commands
