// Attaching tags to files and folders: the entity reference check shared with
// notes, assignment, removal and the tags of one entity. Each db_* call opens
// and closes its own connection, so any thread may call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/catalog.h"
#include "organize/tags.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::organize {

struct AssignTagRequest {
  std::int64_t tag_id = 0;
  std::string entity_type;
  std::int64_t entity_id = 0;
};

struct EntityTagsRequest {
  std::string entity_type;
  std::int64_t entity_id = 0;
};

// "file" or "folder" from the trimmed, ASCII-lower-cased text; otherwise
// "Unsupported entity type: {}" with the text as it came.
std::string parse_tag_entity_type(const std::string& entity_type);

// Fails with "Entity {type}:{id} not found" when the files or folders row is
// absent. A row marked missing passes.
void ensure_item_entity_exists(sqlite::Connection& conn, const std::string& entity_type,
                               std::int64_t entity_id);

// Links the tag (an existing link stays as it is) and stamps the tag's
// updated_at. Refuses "Entity {type}:{id} not found", then "Tag {id} not found".
void db_assign_tag_to_entity(const db::Catalog& catalog, const AssignTagRequest& request,
                             const WallClock& clock = SystemClock::instance());

// True when a link was deleted; no existence check of the entity.
bool db_remove_tag_from_entity(const db::Catalog& catalog, const AssignTagRequest& request);

// The entity's tags by name, each with every link of the tag in the catalog counted.
std::vector<Tag> db_list_entity_tags(const db::Catalog& catalog, const EntityTagsRequest& request);

}  // namespace velmor::organize
