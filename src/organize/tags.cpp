/*
 * Stores tags in the catalog and reads them back with a count of their items. Create and update
 * trim their input and refuse an empty name before writing, then read the row again on the same
 * connection, so the returned Tag holds what was stored plus the live count. The full list counts
 * links in a grouped subquery instead. Each select must yield its six columns in the order that
 * map_tag_row reads by index.
 */
#include "organize/tags.h"

#include <fmt/format.h>

#include "util/json.h"
#include "util/sqlite_row.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::organize {
namespace {

using util::now_rfc3339;
using util::trim_to_optional;
using util::trim_unicode;

// A link counts only while its file or folder row exists (missing rows count).
constexpr const char* kLiveCountSelect =
    "SELECT t.id, t.name, t.color, t.created_at, t.updated_at, "
    "(SELECT COUNT(*) FROM item_tags it2 WHERE it2.tag_id = t.id AND "
    "((it2.entity_type = 'file' AND EXISTS (SELECT 1 FROM files f WHERE f.id = it2.entity_id)) OR "
    "(it2.entity_type = 'folder' AND EXISTS (SELECT 1 FROM folders fo WHERE fo.id = "
    "it2.entity_id)))) "
    "AS item_count FROM tags t ";

// The where text becomes part of the SQL, so pass only fixed clauses with one ?1 and let the key
// travel as a bound value. An absent row gives nullopt, which callers turn into an error or a
// creation.
std::optional<Tag> read_one_tag(sqlite::Connection& conn, const std::string& where,
                                const auto& key) {
  auto stmt = conn.cached(std::string(kLiveCountSelect) + where);
  stmt->bind(1, key);
  if (!stmt->step()) return std::nullopt;
  return map_tag_row(*stmt);
}

// The key may be a name or an id; id 42 gives "Tag 42 not found".
Error tag_not_found(const auto& what) { return Error(fmt::format("Tag {} not found", what)); }

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the output.
nlohmann::ordered_json to_json(const Tag& tag) {
  nlohmann::ordered_json j;
  j["id"] = tag.id;
  j["name"] = tag.name;
  j["color"] = util::json_or_null(tag.color);
  j["itemCount"] = tag.item_count;
  j["createdAt"] = tag.created_at;
  j["updatedAt"] = tag.updated_at;
  return j;
}

// The count is last in the row although it sits before the times in Tag. Colour is the only column
// that may be NULL; a NULL in another one throws.
Tag map_tag_row(const sqlite::Statement& row) {
  Tag tag;
  tag.id = sqlite::non_null_int64(row, 0);
  tag.name = sqlite::non_null_text(row, 1);
  tag.color = row.get_opt_text(2);
  tag.created_at = sqlite::non_null_text(row, 3);
  tag.updated_at = sqlite::non_null_text(row, 4);
  tag.item_count = sqlite::non_null_int64(row, 5);
  return tag;
}

std::optional<Tag> db_get_tag_by_name(sqlite::Connection& conn, const std::string& name) {
  return read_one_tag(conn, "WHERE t.name = ?1", name);
}

Tag db_create_tag(const db::Catalog& catalog, const CreateTagRequest& request,
                  const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  std::string now = now_rfc3339(clock);
  std::string name = trim_unicode(request.name);
  auto color = trim_to_optional(request.color);
  if (name.empty()) throw Error("Tag name cannot be empty");
  // created_at is not in the update list, so an existing tag keeps it, and COALESCE keeps the old
  // colour when none is given.
  conn.execute(
      "INSERT INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?3) "
      "ON CONFLICT(name) DO UPDATE SET color = COALESCE(excluded.color, tags.color), "
      "updated_at = excluded.updated_at",
      name, color, now);
  auto tag = db_get_tag_by_name(conn, name);
  if (!tag) throw tag_not_found(name);
  return *tag;
}

Tag db_update_tag(const db::Catalog& catalog, const UpdateTagRequest& request,
                  const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  std::string now = now_rfc3339(clock);
  std::string name = trim_unicode(request.name);
  auto color = trim_to_optional(request.color);
  if (name.empty()) throw Error("Tag name cannot be empty");
  // Unlike create, a missing colour is written as NULL here. SQLite counts matched rows even when
  // their values stay the same, so zero means that no tag has this id.
  auto changed =
      conn.execute("UPDATE tags SET name = ?1, color = ?2, updated_at = ?3 WHERE id = ?4", name,
                   color, now, request.id);
  if (changed == 0) throw tag_not_found(request.id);
  auto tag = read_one_tag(conn, "WHERE t.id = ?1", request.id);
  if (!tag) throw tag_not_found(request.id);
  return *tag;
}

// The statement names only tags; removing the links is left to the database.
bool db_delete_tag(const db::Catalog& catalog, std::int64_t tag_id) {
  auto conn = db::open_catalog_connection(catalog);
  return conn.execute("DELETE FROM tags WHERE id = ?1", tag_id) > 0;
}

// Links are counted without looking for their file or folder row, so this number can exceed the
// live count. The LEFT JOIN keeps tags without links, and COALESCE gives them 0.
std::vector<Tag> db_list_tags(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  // The id after the name keeps names that differ only in ASCII case in a fixed order.
  auto stmt = conn.cached(
      "SELECT t.id, t.name, t.color, t.created_at, t.updated_at, COALESCE(tc.item_count, 0) AS "
      "item_count "
      "FROM tags t LEFT JOIN (SELECT tag_id, COUNT(*) AS item_count FROM item_tags GROUP BY "
      "tag_id) tc "
      "ON tc.tag_id = t.id ORDER BY LOWER(t.name) ASC, t.id ASC");
  std::vector<Tag> tags;
  while (stmt->step()) tags.push_back(map_tag_row(*stmt));
  return tags;
}

Tag db_ensure_favorites_tag(const db::Catalog& catalog, const WallClock& clock) {
  auto conn = db::open_catalog_connection(catalog);
  // Returning early leaves an existing tag untouched, so a colour the user has changed is kept.
  if (auto found = db_get_tag_by_name(conn, kFavoritesTagName)) return *found;
  // OR IGNORE: two first calls at once both insert; the loser re-reads the winner's row.
  conn.execute(
      "INSERT OR IGNORE INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
      kFavoritesTagName, kFavoritesTagColor, now_rfc3339(clock));
  auto tag = db_get_tag_by_name(conn, kFavoritesTagName);
  if (!tag) throw tag_not_found(kFavoritesTagName);
  return *tag;
}

}  // namespace velmor::organize
