// Tags, tag links, notes, smart folders and tag items: thin commands over the
// organise layer.
#include "commands/command_bodies.h"
#include "commands/request_records.h"
#include "commands/search_bounds.h"
#include "organize/notes.h"
#include "organize/smart_folders.h"
#include "organize/tag_assignment.h"
#include "organize/tag_items.h"
#include "organize/tags.h"

namespace velmor::commands {

namespace {

// Unlike opt_json, this calls to_json on the value. The call is unqualified, so argument-dependent
// lookup finds the function in the record's own namespace.
template <typename T>
OutJson opt_record(const std::optional<T>& value) {
  if (!value) return nullptr;
  return to_json(*value);
}

}  // namespace

// Handlers that take arguments read them before calling the organise layer, so a malformed request
// throws before that layer is asked to do anything. Those that pass ctx.clock() hand the time
// source down instead of leaving the layer to find its own.
void register_organize_commands(CommandRegistrar& r) {
  r.add("list_tags", [](CallContext& ctx) -> OutJson {
    // With no tags the answer is an empty array, not null.
    return list_json(organize::db_list_tags(ctx.state().catalog));
  });
  r.add("create_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::CreateTagRequest>();
    return organize::to_json(organize::db_create_tag(st.catalog, request, ctx.clock()));
  });
  r.add("update_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::UpdateTagRequest>();
    return organize::to_json(organize::db_update_tag(st.catalog, request, ctx.clock()));
  });
  r.add("delete_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    // The id is a plain top-level key, not part of a request record, so callers must send exactly
    // "tagId".
    const auto id = ctx.integer("tagId");
    // The layer's result converts to JSON by itself and is the answer as it stands.
    return organize::db_delete_tag(st.catalog, id);
  });
  r.add("ensure_favorites_tag", [](CallContext& ctx) -> OutJson {
    return organize::to_json(organize::db_ensure_favorites_tag(ctx.state().catalog, ctx.clock()));
  });
  r.add("list_entity_tags", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::EntityTagsRequest>();
    return list_json(organize::db_list_entity_tags(st.catalog, request));
  });
  r.add("assign_tag_to_entity", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    // C++ leaves open whether the request or the clock is evaluated first, so neither may come to
    // depend on the other.
    organize::db_assign_tag_to_entity(st.catalog, ctx.request<organize::AssignTagRequest>(),
                                      ctx.clock());
    // Null carries no data; it only says that nothing was thrown.
    return nullptr;
  });
  r.add("remove_tag_from_entity", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    // Takes the same record as assign_tag_to_entity, so a change to its keys affects both
    // commands.
    return organize::db_remove_tag_from_entity(st.catalog,
                                               ctx.request<organize::AssignTagRequest>());
  });
  r.add("get_note", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::NoteRequest>();
    // An absent note is answered as null, not as an error.
    return opt_record(organize::db_get_note(st.catalog, request));
  });
  r.add("upsert_note", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::UpsertNoteRequest>();
    // The layer may return nothing here too, so callers must accept null after an upsert as well
    // as a record.
    return opt_record(organize::db_upsert_note(st.catalog, request, ctx.clock()));
  });
  r.add("list_smart_folders", [](CallContext& ctx) -> OutJson {
    return list_json(organize::db_list_smart_folders(ctx.state().catalog));
  });
  r.add("get_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto id = ctx.integer("smartFolderId");
    // This lookup takes a connection, not the catalog, so the handler opens one. It is a local and
    // stays in scope until the record has been turned into JSON.
    auto conn = db::open_catalog_connection(st.catalog);
    return opt_record(organize::db_get_smart_folder(conn, id));
  });
  r.add("create_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::CreateSmartFolderRequest>();
    // Stored only if it can be run: the search would refuse it every time.
    if (request.query) check_search_text(*request.query);
    return organize::to_json(organize::db_create_smart_folder(st.catalog, request, ctx.clock()));
  });
  r.add("update_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto request = ctx.request<organize::UpdateSmartFolderRequest>();
    // The same check as on creation, so an update cannot bring in a text that creation would
    // refuse. It must come before the store, and its result is unused, so it can stop the update
    // only by throwing. A request without a query skips it.
    if (request.query) check_search_text(*request.query);
    return organize::to_json(organize::db_update_smart_folder(st.catalog, request, ctx.clock()));
  });
  r.add("delete_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto id = ctx.integer("smartFolderId");
    return organize::db_delete_smart_folder(st.catalog, id);
  });
  r.add("list_tag_items", [](CallContext& ctx) -> OutJson {
    // The state is held here through a local handle instead of a reference, and the handle stays
    // in scope until the whole list is built.
    auto st = ctx.shared_state();
    const auto request = ctx.request<organize::TagItemsRequest>();
    return list_json(organize::db_list_tag_items(st->catalog, request));
  });
}

}  // namespace velmor::commands
