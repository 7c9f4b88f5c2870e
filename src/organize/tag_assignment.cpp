/*
 * Links tags to files and folders through the item_tags table, removes those links and lists the
 * tags of one entity. The public operations first reduce the entity type to "file" or "folder",
 * and that normalised text is what gets stored and matched. Assigning also checks that both ends
 * exist before it writes; removing and listing do not, and simply find nothing for unknown ids.
 */
#include "organize/tag_assignment.h"

#include <fmt/format.h>

#include "util/text.h"
#include "util/time.h"

namespace velmor::organize {
namespace {

using util::ascii_lower;
using util::now_rfc3339;
using util::trim_unicode;

}  // namespace

std::string parse_tag_entity_type(const std::string& entity_type) {
  std::string normalized = ascii_lower(trim_unicode(entity_type));
  if (normalized == "file" || normalized == "folder") return normalized;
  throw Error(fmt::format("Unsupported entity type: {}", entity_type));
}

void ensure_item_entity_exists(sqlite::Connection& conn, const std::string& entity_type,
                               std::int64_t entity_id) {
  // Any text other than "file" selects the folders table, so callers must pass a type that
  // parse_tag_entity_type has returned.
  const char* sql = entity_type == "file" ? "SELECT 1 FROM files WHERE id = ?1"
                                          : "SELECT 1 FROM folders WHERE id = ?1";
  if (!conn.query_optional<std::int64_t>(sql, entity_id))
    throw Error(fmt::format("Entity {}:{} not found", entity_type, entity_id));
}

void db_assign_tag_to_entity(const db::Catalog& catalog, const AssignTagRequest& request,
                             const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  std::string now = now_rfc3339(clock);
  std::string type = parse_tag_entity_type(request.entity_type);
  ensure_item_entity_exists(conn, type, request.entity_id);
  // OR IGNORE covers only the unique link: an unknown tag would fail on its
  // foreign key, a message that tells the user nothing.
  if (!conn.query_optional<std::int64_t>("SELECT 1 FROM tags WHERE id = ?1", request.tag_id))
    throw Error(fmt::format("Tag {} not found", request.tag_id));
  conn.execute(
      "INSERT OR IGNORE INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (?1, "
      "?2, ?3, ?4)",
      request.tag_id, type, request.entity_id, now);
  // Runs even when the insert was ignored, so assigning a tag again renews its time while the link
  // keeps its created_at.
  conn.execute("UPDATE tags SET updated_at = ?1 WHERE id = ?2", now, request.tag_id);
}

bool db_remove_tag_from_entity(const db::Catalog& catalog, const AssignTagRequest& request) {
  auto conn = db::open_catalog_connection(catalog);
  std::string type = parse_tag_entity_type(request.entity_type);
  return conn.execute(
             "DELETE FROM item_tags WHERE tag_id = ?1 AND entity_type = ?2 AND entity_id = ?3",
             request.tag_id, type, request.entity_id) > 0;
}

std::vector<Tag> db_list_entity_tags(const db::Catalog& catalog, const EntityTagsRequest& request) {
  auto conn = db::open_catalog_connection(catalog);
  std::string type = parse_tag_entity_type(request.entity_type);
  // The count comes from a subquery over all links. Counting in the outer query would see only
  // this entity's rows: a tag on three items would show 1 instead of 3.
  auto stmt = conn.cached(
      "SELECT t.id, t.name, t.color, t.created_at, t.updated_at, COALESCE(tc.item_count, 0) AS "
      "item_count "
      "FROM item_tags it JOIN tags t ON t.id = it.tag_id "
      "LEFT JOIN (SELECT tag_id, COUNT(*) AS item_count FROM item_tags GROUP BY tag_id) tc "
      "ON tc.tag_id = t.id WHERE it.entity_type = ?1 AND it.entity_id = ?2 "
      "ORDER BY LOWER(t.name) ASC, t.id ASC");
  stmt->bind_all(type, request.entity_id);
  std::vector<Tag> tags;
  while (stmt->step()) tags.push_back(map_tag_row(*stmt));
  return tags;
}

}  // namespace velmor::organize
