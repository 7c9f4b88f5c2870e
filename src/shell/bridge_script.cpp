#include "shell/bridge_script.h"

namespace velmor::shell {
namespace {

constexpr std::string_view kScript = R"JS((() => {
  "use strict";
  if (window.__VELMOR__) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmor;
  if (!channel) return;
  const TOKEN = "@TOKEN@";
  const listeners = new Map();
  let nextListener = 1;

  function invoke(cmd, args) {
    if (typeof cmd !== "string") return Promise.reject("Command name must be a string");
    let message;
    try {
      message = JSON.stringify({ token: TOKEN, cmd, args: args === undefined || args === null ? {} : args });
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    return channel.postMessage(message).then(
      (text) => {
        const answer = JSON.parse(text);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (e) => { throw String(e && e.message ? e.message : e); });
  }

  function listen(event, handler) {
    let set = listeners.get(event);
    if (!set) { set = new Map(); listeners.set(event, set); }
    const id = nextListener++;
    set.set(id, handler);
    return Promise.resolve(() => { set.delete(id); });
  }

  function dispatch(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const [id, handler] of Array.from(set.entries())) {
      try { handler({ event, id, payload }); } catch (e) { console.error("Event handler failed:", e); }
    }
  }
  Object.defineProperty(window, "__VELMOR_DISPATCH__", { value: dispatch });

  const updater = {
    check: () => invoke("plugin:updater|check").then((found) => found && Object.freeze({
      ...found,
      downloadAndInstall: async (onEvent) => {
        const unlisten = await listen("velmor://updater-progress", (e) => { if (onEvent) onEvent(e.payload); });
        try { return await invoke("plugin:updater|download_and_install"); } finally { unlisten(); }
      },
    })),
  };

  window.__VELMOR__ = Object.freeze({
    invoke,
    listen,
    dialog: Object.freeze({
      open: (options) => invoke("plugin:dialog|open", { options: options || {} }),
      save: (options) => invoke("plugin:dialog|save", { options: options || {} }),
    }),
    notification: Object.freeze({
      isPermissionGranted: () => invoke("plugin:notification|is_permission_granted"),
      requestPermission: () => invoke("plugin:notification|request_permission"),
      sendNotification: (options) => invoke("plugin:notification|notify",
        { options: typeof options === "string" ? { title: options } : options }),
    }),
    opener: Object.freeze({
      openUrl: (url) => invoke("plugin:opener|open_url", { url }),
      openPath: (path) => invoke("plugin:opener|open_path", { path }),
      revealItemInDir: (path) => invoke("plugin:opener|reveal_item_in_dir", { path }),
    }),
    process: Object.freeze({
      exit: (code) => invoke("plugin:process|exit", { code: code || 0 }),
      relaunch: () => invoke("plugin:process|restart"),
    }),
    updater: Object.freeze(updater),
  });

  const dragSelector = ".drag-region, [data-drag-region]";
  const noDragSelector = ".no-drag, button, input, textarea, select, a, [contenteditable]";
  document.addEventListener("mousedown", (e) => {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    const region = e.target.closest(dragSelector);
    if (!region) return;
    const blocker = e.target.closest(noDragSelector);
    if (blocker && region.contains(blocker)) return;
    e.preventDefault();
    invoke(e.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging")
      .catch(() => {});
  }, true);
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view token) {
  std::string out(kScript);
  const std::string marker = "@TOKEN@";
  out.replace(out.find(marker), marker.size(), token);
  return out;
}

}  // namespace velmor::shell
