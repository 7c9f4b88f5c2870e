// Stands in for the interface until ui/dist exists: proves the bridge answers
// and shows the last menu action, also in the page title (with the core's
// answer to list_volumes), which the shell puts on the window.
const bridge = window.__VELMOR__;
const bridgeLine = document.getElementById("bridge");
const menuLine = document.getElementById("menu");

if (!bridge) {
  bridgeLine.textContent = "Shell bridge: absent";
} else {
  let core = "waiting";
  bridge.invoke("list_volumes", {}).then(
    (value) => { core = JSON.stringify(value); bridgeLine.textContent = "Shell bridge: " + core; },
    (error) => { core = "error " + error; bridgeLine.textContent = "Shell bridge: " + error; },
  );
  bridge.listen("velmor://menu-action", (event) => {
    const id = typeof event.payload === "string" ? event.payload : event.payload && event.payload.id;
    menuLine.textContent = "Last menu action: " + id;
    document.title = "Velmor menu:" + id + " core:" + core;
  });
}
