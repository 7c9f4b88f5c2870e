/*
 * Builds the scripts that link the page with the shell. The transport turns a failed call into a
 * resolved {ok: false, error} object, so callers test ok instead of catching; it installs itself
 * once per window.
 */
#include "shell/bridge_script.h"

#include "shell/asset_table.h"

namespace velmor::shell {
namespace {

constexpr std::string_view kTransport = R"JS((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const host = handlers && handlers.velmorHost;
  if (!host || window.__velmorTransport) return;
  const token = "@TOKEN@";
  const transport = (message) => {
    let text;
    try {
      text = JSON.stringify({ token, cmd: message.cmd, args: message.args === undefined ? {} : message.args });
    } catch (e) {
      return Promise.resolve({ ok: false, error: String(e && e.message ? e.message : e) });
    }
    return host.postMessage(text).then(
      (reply) => JSON.parse(reply),
      (e) => ({ ok: false, error: String(e && e.message ? e.message : e) }));
  };
  Object.defineProperty(window, "__velmorTransport", { value: transport, configurable: false, writable: false });
})();
)JS";

}  // namespace

std::string transport_script(std::string_view token) {
  std::string out(kTransport);
  const std::string marker = "@TOKEN@";
  // The token lands inside a quoted script literal without escaping, so it must hold no quotes or
  // backslashes; hex digits qualify.
  out.replace(out.find(marker), marker.size(), token);
  return out;
}

std::string interface_bridge_script() {
  const AssetTable& scripts = AssetTable::bridge();
  return scripts.lookup("/velmor-bridge.js").value_or("");
}

std::string emit_script(const std::string& event_json, const std::string& payload_json) {
  // The && chain makes an event a no-op while the page has no __VELMOR__ object.
  return "window.__VELMOR__ && window.__VELMOR__.__emit && window.__VELMOR__.__emit({event: " +
         event_json + ", payload: " + payload_json + "});";
}

}  // namespace velmor::shell
