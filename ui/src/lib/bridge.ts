// The page's only road to the native core: the global object that the host puts into
// the page before any page script runs. Read it afresh at every call (never cache it).
//
// Contract (ui/bridge/velmor-bridge.js builds the object; the desktop shell and the
// browser tests both inject that file):
//   window.__VELMOR__.invoke(cmd, args)   -> Promise of the command's JSON value; rejected
//                                            with the core's error message, a plain string.
//   window.__VELMOR__.listen(event, fn)   -> Promise of an unlisten function; fn receives
//                                            {event, payload}.
//   window.__VELMOR__.dialog.open/save(options), .notification, .updater, .process, .opener,
//   .window:
//                                            host services, each an invoke of "plugin:AREA|CMD".
// Wire shape between the object and its host (one request, one reply):
//   request {cmd, args}; reply {ok: true, value} | {ok: false, error: "message"};
//   events are delivered by the host calling window.__VELMOR__.__emit({event, payload}).

export const BRIDGE_GLOBAL = '__VELMOR__';

/** Attribute that marks a window drag region for the host (used with the `drag-region` class). */
export const DRAG_REGION_ATTRIBUTE = 'data-velmor-drag-region';

export interface BridgeEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

/** What the update service reports while it downloads and installs. */
export type UpdaterDownloadEvent =
  | { kind: 'started'; contentLength: number | null }
  | { kind: 'progress'; chunkLength: number }
  | { kind: 'finished' };

export interface UpdaterUpdate {
  currentVersion: string;
  version: string;
}

export interface VelmorBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen?(event: string, handler: (event: BridgeEvent) => void): Promise<() => void>;
  dialog?: {
    open(options: OpenDialogOptions): Promise<string | string[] | null>;
    save(options: SaveDialogOptions): Promise<string | null>;
  };
  updater?: {
    check(): Promise<UpdaterUpdate | null>;
    downloadAndInstall(update: UpdaterUpdate, onEvent: (event: UpdaterDownloadEvent) => void): Promise<void>;
  };
  notification?: {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<string>;
    sendNotification(options: string | { title: string; body?: string }): Promise<void>;
  };
  process?: { relaunch(): Promise<void> };
  opener?: {
    openUrl(url: string): Promise<void>;
    openPath(path: string): Promise<void>;
    revealItemInDir(path: string): Promise<void>;
  };
  window?: { startDragging(): Promise<void> };
}

declare global {
  interface Window {
    __VELMOR__?: VelmorBridge;
  }
}

/** The bridge object, or undefined outside the desktop shell. */
export function getBridge(): VelmorBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = window.__VELMOR__;
  return bridge && typeof bridge === 'object' ? bridge : undefined;
}
