// Stands in for the interface until ui/dist exists: proves the bridge answers
// and shows the last menu action, also in the page title (with the core's
// answer to list_volumes), which the shell puts on the window. "New Tag"
// starts an import of velmor-smoke-import.velmor from the program's working
// folder; while it runs, each menu action asks the core again and the title
// ends in " import:running" (then " import:done" or " import:failed").
// Alt keeps the page busy for 150 ms, as a slow page on a busy machine
// would: the web view hands the key back to the window only after the keys
// that followed it.
const bridge = window.__VELMOR__;

window.addEventListener("keydown", (event) => {
  if (event.key !== "Alt") return;
  const until = performance.now() + 150;
  while (performance.now() < until);
});
const bridgeLine = document.getElementById("bridge");
const menuLine = document.getElementById("menu");

if (!bridge) {
  bridgeLine.textContent = "Shell bridge: absent";
} else {
  let core = "waiting";
  let importState = "";
  bridge.invoke("list_volumes", {}).then(
    (value) => { core = JSON.stringify(value); bridgeLine.textContent = "Shell bridge: " + core; },
    (error) => { core = "error " + error; bridgeLine.textContent = "Shell bridge: " + error; },
  );
  const show = (action) => {
    menuLine.textContent = "Last menu action: " + action;
    document.title = "Velmor menu:" + action + " core:" + core + importState;
  };
  bridge.listen("velmor://menu-action", (event) => {
    const action = typeof event.payload === "string" ? event.payload : event.payload && event.payload.id;
    if (action === "new_tag" && !importState) {
      importState = " import:running";
      bridge.invoke("import_indexes", { request: { filePaths: ["velmor-smoke-import.velmor"] } }).then(
        () => { importState = " import:done"; show(action); },
        (error) => { importState = " import:failed " + error; show(action); },
      );
    }
    if (importState === " import:running") {
      bridge.invoke("list_volumes", {}).then((value) => { core = JSON.stringify(value); show(action); });
    } else {
      show(action);
    }
  });
}
