// The catalog handle and its connections. A Catalog holds only the path of the
// catalog file; every operation opens its own connection with
// open_catalog_connection and closes it when done. open_catalog runs once at
// start-up (creating and migrating the file) before any other thread uses it.
// Catalog is immutable and may be copied to and used from any thread; a
// connection belongs to the thread that opened it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::db {

class Catalog {
 public:
  explicit Catalog(std::filesystem::path path)
      : path_(std::make_shared<const std::filesystem::path>(std::move(path))) {}
  const std::filesystem::path& path() const { return *path_; }

 private:
  std::shared_ptr<const std::filesystem::path> path_;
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

// user_version of the file; 0 on any error.
std::int64_t read_user_version(const Catalog& catalog);

}  // namespace velmor::db
