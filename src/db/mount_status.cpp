#include "db/mount_status.h"

#include <optional>
#include <vector>

#include "util/time.h"
#include "volumes/path_grammar.h"

namespace velmor::db {

namespace {

// One volume row the update writes: every connected one, and one that was
// not yet unmounted; `live` is absent when the volume becomes unmounted.
struct RowUpdate {
  std::int64_t id;
  std::optional<volumes::ConnectedVolume> live;
  std::string root_path;
};

struct Plan {
  std::vector<RowUpdate> rows;
  // Whether a row changes in more than its time.
  bool changes = false;
};

Plan plan_update(sqlite::Connection& conn, const volumes::ConnectedVolumeMap& connected) {
  Plan plan;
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
      if (status != "unmounted") {
        plan.rows.push_back({id, std::nullopt, root_path});
        plan.changes = true;
      }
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
      plan.changes = true;
    }
    plan.rows.push_back({id, v, new_root});
  }
  return plan;
}

}  // namespace

bool sync_mount_status(const Catalog& catalog, const volumes::ConnectedVolumeMap& connected,
                       const WallClock& clock) {
  auto conn = open_catalog_connection(catalog);
  const Plan first = plan_update(conn, connected);
  if (first.rows.empty()) return true;
  // Most listings change only the times: they take the write lock only when
  // it is free, so a list never waits behind a scan or an import, and a
  // skipped refresh leaves the order of the last one.
  if (!first.changes) sqlite3_busy_timeout(conn.raw(), 0);
  // IMMEDIATE: a read that later turns into a write cannot wait for another
  // writer (SQLite refuses at once); taking the write lock first lets the
  // busy time-out apply. The rows are read again under the lock.
  std::optional<sqlite::Transaction> tx;
  try {
    tx.emplace(conn, "BEGIN IMMEDIATE");
  } catch (const sqlite::SqliteError& e) {
    if (!first.changes && (e.code() & 0xff) == SQLITE_BUSY) return false;
    throw;
  }
  const std::string now = util::now_rfc3339(clock);
  for (const auto& row : plan_update(conn, connected).rows) {
    if (row.live) {
      const auto& v = *row.live;
      conn.execute(
          "UPDATE volumes SET status = 'mounted', name = ?1, filesystem = ?2, mount_point = ?3, "
          "root_path = ?4, device_total_space = ?5, updated_at = ?6 WHERE id = ?7",
          v.name, v.filesystem, v.mount_point, row.root_path, v.total_space, now, row.id);
    } else {
      conn.execute("UPDATE volumes SET status = 'unmounted', updated_at = ?1 WHERE id = ?2", now,
                   row.id);
    }
  }
  tx->commit();
  return true;
}

}  // namespace velmor::db
