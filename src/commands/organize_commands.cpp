// Tags, tag links, notes, smart folders and tag items: thin commands over the
// organise layer.
#include "commands/command_bodies.h"
#include "commands/request_records.h"
#include "organize/notes.h"
#include "organize/smart_folders.h"
#include "organize/tag_assignment.h"
#include "organize/tag_items.h"
#include "organize/tags.h"

namespace velmor::commands {

namespace {

template <typename Request>
void fill_smart_folder(Request& r, const RecordValues& v, std::size_t first) {
  r.name = text_at(v, first + 0);
  r.color = opt_text_at(v, first + 1);
  r.query = opt_text_at(v, first + 2);
  r.volume_uuid = opt_text_at(v, first + 3);
  r.tag_ids = opt_ints_at(v, first + 4);
  r.extensions = opt_texts_at(v, first + 5);
  r.min_size_bytes = opt_int_at(v, first + 6);
  r.max_size_bytes = opt_int_at(v, first + 7);
  r.modified_after = opt_text_at(v, first + 8);
  r.modified_before = opt_text_at(v, first + 9);
  r.modified_within_amount = opt_int_at(v, first + 10);
  r.modified_within_unit = opt_text_at(v, first + 11);
  r.include_missing = opt_bool_at(v, first + 12);
  r.item_types = opt_texts_at(v, first + 13);
  r.sort_by = opt_text_at(v, first + 14);
  r.sort_direction = opt_text_at(v, first + 15);
  r.folder_paths = opt_texts_at(v, first + 16);
  r.include_tagged_folder_descendants = opt_bool_at(v, first + 17);
}

organize::AssignTagRequest assign_request(const RecordValues& v) {
  return {int_at(v, 0), text_at(v, 1), int_at(v, 2)};
}

template <typename T>
OutJson opt_record(const std::optional<T>& value) {
  if (!value) return nullptr;
  return to_json(*value);
}

}  // namespace

void register_organize_commands(CommandRegistrar& r) {
  r.add("list_tags", [](CallContext& ctx) -> OutJson {
    return list_json(organize::db_list_tags(ctx.state().catalog));
  });
  r.add("create_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kCreateTagRequest);
    return organize::to_json(organize::db_create_tag(st.catalog, {text_at(v, 0), opt_text_at(v, 1)}));
  });
  r.add("update_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kUpdateTagRequest);
    return organize::to_json(
        organize::db_update_tag(st.catalog, {int_at(v, 0), text_at(v, 1), opt_text_at(v, 2)}));
  });
  r.add("delete_tag", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto id = ctx.integer("tagId");
    return organize::db_delete_tag(st.catalog, id);
  });
  r.add("ensure_favorites_tag", [](CallContext& ctx) -> OutJson {
    return organize::to_json(organize::db_ensure_favorites_tag(ctx.state().catalog));
  });
  r.add("list_entity_tags", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kEntityTagsRequest);
    return list_json(organize::db_list_entity_tags(st.catalog, {text_at(v, 0), int_at(v, 1)}));
  });
  r.add("assign_tag_to_entity", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    organize::db_assign_tag_to_entity(st.catalog,
                                      assign_request(ctx.request(records::kAssignTagRequest)));
    return nullptr;
  });
  r.add("remove_tag_from_entity", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    return organize::db_remove_tag_from_entity(
        st.catalog, assign_request(ctx.request(records::kAssignTagRequest)));
  });
  r.add("get_note", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kNoteRequest);
    return opt_record(organize::db_get_note(st.catalog, {text_at(v, 0), int_at(v, 1)}));
  });
  r.add("upsert_note", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kUpsertNoteRequest);
    return opt_record(
        organize::db_upsert_note(st.catalog, {text_at(v, 0), int_at(v, 1), text_at(v, 2)}));
  });
  r.add("list_smart_folders", [](CallContext& ctx) -> OutJson {
    return list_json(organize::db_list_smart_folders(ctx.state().catalog));
  });
  r.add("get_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto id = ctx.integer("smartFolderId");
    auto conn = db::open_catalog_connection(st.catalog);
    return opt_record(organize::db_get_smart_folder(conn, id));
  });
  r.add("create_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kCreateSmartFolderRequest);
    organize::CreateSmartFolderRequest request;
    fill_smart_folder(request, v, 0);
    return organize::to_json(organize::db_create_smart_folder(st.catalog, request));
  });
  r.add("update_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    auto v = ctx.request(records::kUpdateSmartFolderRequest);
    organize::UpdateSmartFolderRequest request;
    request.id = int_at(v, 0);
    fill_smart_folder(request, v, 1);
    return organize::to_json(organize::db_update_smart_folder(st.catalog, request));
  });
  r.add("delete_smart_folder", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const auto id = ctx.integer("smartFolderId");
    return organize::db_delete_smart_folder(st.catalog, id);
  });
  r.add("list_tag_items", [](CallContext& ctx) -> OutJson {
    auto st = ctx.shared_state();
    auto v = ctx.request(records::kTagItemsRequest);
    organize::TagItemsRequest request{int_at(v, 0), opt_u32_at(v, 1), opt_u32_at(v, 2),
                                      opt_bool_at(v, 3)};
    return list_json(organize::db_list_tag_items(st->catalog, request));
  });
}

}  // namespace velmor::commands
