// The layout's mount point for the connected-volume monitor: AppLayout renders <MonitorSlot />
// once, for the page's whole life, inside the router (navigate and the stores are at hand).
// The monitor replaces this file's body with a re-export of its component.
export function MonitorSlot() {
  return null;
}
