// The layout's mount point for the connected-volume monitor: AppLayout renders <MonitorSlot />
// once, for the page's whole life, inside the router (navigate and the stores are at hand).
export { ConnectedVolumeMonitorHost as MonitorSlot } from './use-connected-volume-monitor';
