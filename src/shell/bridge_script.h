// The scripts the shell injects at document start into the top frame of its
// pages: first the transport below, then the interface's own bridge
// (ui/bridge/velmor-bridge.js, embedded at build time), which builds
// window.__VELMOR__ = {invoke, listen, __emit, dialog, updater, process, opener, window}.
//
// Transport: window.__velmorTransport({cmd, args}) -> Promise of
// {ok: true, value} | {ok: false, error: "message"}. It posts to the script-message
// handler "velmorHost" with a per-process token that only this top-frame script
// knows, so other frames cannot use the handler. Events reach the page as
// window.__VELMOR__.__emit({event, payload}).
#pragma once

#include <string>
#include <string_view>

namespace velmor::shell {

inline constexpr const char* kMessageHandlerName = "velmorHost";

// The transport, with `token` the secret the page's messages must carry.
std::string transport_script(std::string_view token);

// The interface's bridge script, or empty when the build had none.
std::string interface_bridge_script();

// The script that delivers one event to the page.
std::string emit_script(const std::string& event_json, const std::string& payload_json);

}  // namespace velmor::shell
