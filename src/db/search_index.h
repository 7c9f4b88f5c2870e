// The readiness flags of the two full-text name indexes (app_meta), the
// start-up check that repairs and optimises them, and their rebuilds.
// The check runs once on a thread of its own while commands may already run;
// everything here meets other connections only in SQLite's locking.
#pragma once

#include <ostream>
#include <string>

#include "db/catalog.h"

namespace velmor::db {

inline constexpr const char* kFilesFtsReadyKey = "name_fts_ready";
inline constexpr const char* kFoldersFtsReadyKey = "folder_name_fts_ready";

struct SearchIndexStatus {
  bool files_ready = false;
  bool folders_ready = false;
};

// True only when the flag's row holds exactly "1".
bool read_meta_flag(sqlite::Connection& conn, const std::string& key);
void set_files_fts_ready(sqlite::Connection& conn, bool ready);
void set_folders_fts_ready(sqlite::Connection& conn, bool ready);
void mark_folders_fts_ready(sqlite::Connection& conn);

SearchIndexStatus read_search_index_status(const Catalog& catalog);

// Recreates and rebuilds an index whose table, document table or triggers are
// missing (whatever its flag and row count); rebuilds one whose flag is not "1"
// and whose document count differs from its table; optimises large indexes. Progress lines go to
// log. Returns whether an index was rebuilt.
bool check_search_index(const Catalog& catalog, std::ostream& log);

// Drop, recreate, fill, optimise, then flag as ready; each on its own connection.
void rebuild_files_name_fts(const Catalog& catalog);
void rebuild_folders_name_fts(const Catalog& catalog);

}  // namespace velmor::db
