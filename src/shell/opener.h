// Opens URLs and paths with the system's default program and reveals items in
// the file manager, through GIO and D-Bus only: never a shell or a command
// line. Main thread; revealing answers later, on the main thread, and never
// blocks it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmor::shell {

// Throws velmor::Error with GIO's message when nothing can open it.
void open_uri(const std::string& uri);
// An absolute local path, opened as a file:// URI.
void open_path(const std::string& path);
// Asks the file manager to show the item; opens the parent folder when it
// cannot. Throws velmor::Error for a path that is not absolute; `done` gets
// nothing on success, or the error of opening the parent folder.
void reveal_item(const std::string& path, std::function<void(std::optional<std::string>)> done);

}  // namespace velmor::shell
