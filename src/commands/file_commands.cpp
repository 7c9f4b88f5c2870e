// read_preview, open_path, quick_look, and the deletion of files and folders
// from their disk and then from the catalog.
#include <fmt/format.h>

#include "commands/command_bodies.h"
#include "commands/preview.h"
#include "commands/request_records.h"

namespace velmor::commands {

void register_file_commands(CommandRegistrar& r) {
  r.add("read_preview", [](CallContext& ctx) -> OutJson {
    const auto request = ctx.request<ReadPreviewRequest>();
    return to_json(read_preview(request.path, request.max_bytes));
  });
  r.add("open_path", [](CallContext& ctx) -> OutJson {
    const std::string path = ctx.request<QuickLookRequest>().path;
    if (!path_exists(path)) throw Error(fmt::format("Path not found: {}", path));
    ctx.app().opener().open_path(path);
    return nullptr;
  });
  r.add("quick_look", [](CallContext& ctx) -> OutJson {
    ctx.request<QuickLookRequest>();
    throw Error("Quick Look is only available on macOS.");
  });
}

}  // namespace velmor::commands
