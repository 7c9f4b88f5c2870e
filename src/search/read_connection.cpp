/*
 * Finds or opens the calling thread's connection in a short list ordered by last use, matching the
 * path and then the file's device and inode, so that a replaced file is not read through its old
 * handle.
 */
#include "search/read_connection.h"

#include <sys/stat.h>

#include <list>
#include <string>

#include "search/id_set.h"

namespace velmor::search {

namespace {

constexpr std::size_t kConnectionsPerThread = 4;

// A negative cache_size is in KiB: 262144 KiB is 256 MiB, the same amount as the mmap_size given
// in bytes.
constexpr const char* kSearchPragmas =
    "PRAGMA temp_store = MEMORY; PRAGMA cache_size = -262144; PRAGMA mmap_size = 268435456;";

struct Entry {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  sqlite::Connection conn;
};

}  // namespace

sqlite::Connection& thread_read_connection(const db::Catalog& catalog) {
  thread_local std::list<Entry> entries;
  const std::string path = catalog.path().string();
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->path != path) continue;
    if (exists && it->device == st.st_dev && it->inode == st.st_ino) {
      // Splicing relinks the node without moving the Entry, so the connection keeps its address
      // and the least recently used entry drifts to the back.
      entries.splice(entries.begin(), entries, it);
      return entries.front().conn;
    }
    entries.erase(it);
    break;
  }
  auto conn = db::open_catalog_connection(catalog);
  conn.exec(kSearchPragmas);
  register_id_set_functions(conn);
  struct stat opened {};
  ::stat(path.c_str(), &opened);
  entries.push_front(Entry{path, opened.st_dev, opened.st_ino, std::move(conn)});
  // Runs after the push, so a fifth path evicts the entry unused for longest, not the new one.
  if (entries.size() > kConnectionsPerThread) entries.pop_back();
  return entries.front().conn;
}

}  // namespace velmor::search
