#include "db/mount_status.h"

#include <optional>
#include <vector>

#include "util/time.h"
#include "volumes/path_grammar.h"

namespace velmor::db {

namespace {

// One volume row whose stored status differs from what is connected now;
// `live` is absent when the volume becomes unmounted.
struct StatusChange {
  std::int64_t id;
  std::optional<volumes::ConnectedVolume> live;
  std::string root_path;
};

std::vector<StatusChange> status_changes(sqlite::Connection& conn,
                                         const volumes::ConnectedVolumeMap& connected) {
  std::vector<StatusChange> changes;
  auto rows = conn.prepare(
      "SELECT id, signature, status, mount_point, root_path, name, filesystem, device_total_space "
      "FROM volumes");
  while (rows.step()) {
    const std::int64_t id = rows.get_int64(0);
    const std::string status = rows.get_text(2);
    const std::string mount_point = rows.get_text(3);
    const std::string root_path = rows.get_text(4);
    auto live = connected.find(rows.get_text(1));
    if (live == connected.end()) {
      if (status != "unmounted") changes.push_back({id, std::nullopt, root_path});
      continue;
    }
    const auto& v = live->second;
    const std::string new_root =
        mount_point == v.mount_point
            ? root_path
            : volumes::rebase_root_path(root_path, mount_point, v.mount_point);
    if (status != "mounted" || mount_point != v.mount_point || new_root != root_path ||
        rows.get_text(5) != v.name || rows.get_text(6) != v.filesystem ||
        rows.get_int64(7) != v.total_space) {
      changes.push_back({id, v, new_root});
    }
  }
  return changes;
}

}  // namespace

void sync_mount_status(const Catalog& catalog, const volumes::ConnectedVolumeMap& connected,
                       const WallClock& clock) {
  auto conn = open_catalog_connection(catalog);
  // Most listings change nothing: they read and never wait for a writer.
  if (status_changes(conn, connected).empty()) return;
  // IMMEDIATE: a read that later turns into a write cannot wait for another
  // writer (SQLite refuses at once); taking the write lock first lets the
  // busy time-out apply. The rows are read again under the lock.
  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  const std::string now = util::now_rfc3339(clock);
  for (const auto& change : status_changes(conn, connected)) {
    if (change.live) {
      const auto& v = *change.live;
      conn.execute(
          "UPDATE volumes SET status = 'mounted', name = ?1, filesystem = ?2, mount_point = ?3, "
          "root_path = ?4, device_total_space = ?5, updated_at = ?6 WHERE id = ?7",
          v.name, v.filesystem, v.mount_point, change.root_path, v.total_space, now, change.id);
    } else {
      conn.execute("UPDATE volumes SET status = 'unmounted', updated_at = ?1 WHERE id = ?2", now,
                   change.id);
    }
  }
  tx.commit();
}

}  // namespace velmor::db
