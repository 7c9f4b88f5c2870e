// The catalog handle and its connections. A Catalog holds the path of the
// catalog file; every operation opens its own connection with
// open_catalog_connection and closes it when done. A Catalog from open_catalog
// also keeps one idle connection for as long as a copy of it lives, so the
// log and shared-memory files stay and a read never needs new disk space. open_catalog runs once at
// start-up (creating and migrating the file) before any other thread uses it.
// Catalog is immutable and may be copied to and used from any thread; a
// connection belongs to the thread that opened it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::db {

class Catalog {
 public:
  explicit Catalog(std::filesystem::path path)
      : state_(std::make_shared<const State>(std::move(path))) {}
  // open_catalog's form: `keeper` is never used, only held open (see above).
  Catalog(std::filesystem::path path, sqlite::Connection keeper)
      : state_(std::make_shared<const State>(std::move(path), std::move(keeper))) {}
  const std::filesystem::path& path() const { return state_->path; }

 private:
  struct State {
    explicit State(std::filesystem::path p, sqlite::Connection k = {})
        : path(std::move(p)), keeper(std::move(k)) {}
    std::filesystem::path path;
    sqlite::Connection keeper;
  };

  std::shared_ptr<const State> state_;
};

// Open flags: read-write, create, URI file names, no mutex.
inline constexpr int kCatalogOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// A connection with the fixed settings (foreign keys, WAL, synchronous NORMAL,
// temp store in memory, 128 MiB cache, 1 GiB mmap, 30 s busy timeout).
sqlite::Connection open_catalog_connection(const Catalog& catalog);

// Creates the folder of path when missing, creates or migrates the schema to
// the current version and returns the handle.
Catalog open_catalog(const std::filesystem::path& path,
                     const WallClock& clock = SystemClock::instance());

// Drops every secondary index of files and folders on conn (inside the
// caller's transaction), for a bulk load that builds them again afterwards
// with kIndexBatch. True when any was dropped.
bool drop_row_indexes(sqlite::Connection& conn);

// Builds every missing index of kIndexBatch inside the caller's transaction
// (create_missing_indexes without a step between indexes), for a bulk load
// that commits once.
void build_row_indexes(sqlite::Connection& conn);

// Builds the indexes of kIndexBatch that are missing, one CREATE INDEX at a
// time, calling after_each after each one (a commit keeps the log to one
// index's pages). Where SQLite allows the switch of temporary storage to
// files (no temporary table open), each sort runs in 4 MiB runs sorted by
// four worker threads, the page cache that small meanwhile: about 40% less
// time for a million rows. conn's settings are restored afterwards.
void create_missing_indexes(sqlite::Connection& conn, const std::function<void()>& after_each);

// user_version of the file; 0 on any error.
std::int64_t read_user_version(const Catalog& catalog);

}  // namespace velmor::db
