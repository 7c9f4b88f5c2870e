// The script the shell injects at document start into the top frame of its
// pages. It defines the bridge object the interface calls; the headless
// browser driver installs an object with the same contract.
//
//   window.__VELMOR__ = {
//     invoke(cmd, args = {}) -> Promise   resolves with the command's JSON result,
//                                         rejects with the error message (a string)
//     listen(event, handler) -> Promise<unlisten()>   handler({event, id, payload})
//     dialog.open(options) / dialog.save(options)     -> Promise<string | string[] | null>
//     notification.isPermissionGranted() / requestPermission() / sendNotification({title, body})
//     opener.openUrl(url) / openPath(path) / revealItemInDir(path)
//     process.exit(code) / relaunch()
//     updater.check() -> Promise<null | {currentVersion, version, date, body,
//                                        downloadAndInstall(onEvent) -> Promise}>
//           onEvent({event: "Started", data: {contentLength}}), ({event: "Progress", data: {chunkLength}}),
//                  ({event: "Finished"})
//   }
//   Service commands are "plugin:AREA|NAME"; every other name goes to the command layer.
//   Elements with the class "drag-region" (or the attribute data-drag-region) move the
//   window; elements with "no-drag" inside them do not.
#pragma once

#include <string>
#include <string_view>

namespace velmor::shell {

// `token` is the per-process secret that the page's messages must carry.
std::string bridge_script(std::string_view token);

}  // namespace velmor::shell
