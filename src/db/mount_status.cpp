#include "db/mount_status.h"

#include "volumes/path_grammar.h"
#include "util/time.h"

namespace velmor::db {

void sync_mount_status(const Catalog& catalog, const volumes::ConnectedVolumeMap& connected) {
  auto conn = open_catalog_connection(catalog);
  const std::string now = util::now_rfc3339();
  sqlite::Transaction tx(conn, "BEGIN DEFERRED");
  {
    auto rows = conn.prepare("SELECT id, signature, status, mount_point, root_path FROM volumes");
    while (rows.step()) {
      const std::int64_t id = rows.get_int64(0);
      const std::string signature = rows.get_text(1);
      const std::string status = rows.get_text(2);
      const std::string mount_point = rows.get_text(3);
      const std::string root_path = rows.get_text(4);
      auto live = connected.find(signature);
      if (live != connected.end()) {
        const auto& v = live->second;
        const std::string new_root = mount_point == v.mount_point
                                         ? root_path
                                         : volumes::rebase_root_path(root_path, mount_point, v.mount_point);
        conn.execute(
            "UPDATE volumes SET status = 'mounted', name = ?1, filesystem = ?2, mount_point = ?3, "
            "root_path = ?4, device_total_space = ?5, updated_at = ?6 WHERE id = ?7",
            v.name, v.filesystem, v.mount_point, new_root, v.total_space, now, id);
      } else if (status != "unmounted") {
        conn.execute("UPDATE volumes SET status = 'unmounted', updated_at = ?1 WHERE id = ?2", now, id);
      }
    }
  }
  tx.commit();
}

}  // namespace velmor::db
