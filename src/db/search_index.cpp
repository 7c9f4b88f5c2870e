/*
 * Keeps two full-text name indexes in step with the files and folders tables, and records in
 * app_meta whether each can be used. One constant descriptor per index feeds shared helpers, so
 * both indexes go through the same steps. The start-up check repairs the files index and then the
 * folders index, refreshes the planner's statistics if either was rebuilt, and lastly optimises
 * the large ones. The forced rebuilds skip the tests and go straight to drop, create and fill. On
 * both paths a rebuilt index is flagged ready as the last step, after its content is in place.
 */
#include "db/search_index.h"

#include <chrono>
#include <cstdint>

#include "db/schema.h"
#include "util/time.h"

namespace velmor::db {

namespace {

// An upsert, so it works whether or not the key already has a row; the conflict clause relies on
// key being unique in app_meta.
void write_flag(sqlite::Connection& conn, const char* key, bool ready) {
  conn.execute(
      "INSERT INTO app_meta (key, value) VALUES (?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      key, ready ? "1" : "0");
}

// The table name is concatenated because SQL cannot bind an identifier; callers here pass names
// from constants.
std::int64_t count_rows(sqlite::Connection& conn, const char* table) {
  return conn.query_one<std::int64_t>(std::string("SELECT COUNT(*) FROM ") + table);
}

bool table_exists(sqlite::Connection& conn, const char* name) {
  return conn.query_one<std::int64_t>(
             "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", name) > 0;
}

// What one full-text index needs for the check and its rebuild.
struct FtsIndex {
  const char* table;    // content table
  const char* fts;      // full-text table
  // FTS5 keeps one row per indexed document here, which makes it a measure of the index itself.
  const char* docsize;  // the index's own document table
  const char* ready_key;
  // Addresses of the schema pointers, not the pointers themselves: their values are defined in
  // another translation unit and are not constant expressions here, while their addresses are.
  // Hence the extra dereference at each use.
  const char* const* create_sql;
  const char* const* drop_sql;
  const char* triggers[3];  // ai, ad, au
};

constexpr FtsIndex kFilesIndex{"files",
                               "files_name_fts",
                               "files_name_fts_docsize",
                               kFilesFtsReadyKey,
                               &kCreateFilesFts,
                               &kDropFilesFts,
                               {"files_name_fts_ai", "files_name_fts_ad", "files_name_fts_au"}};
constexpr FtsIndex kFoldersIndex{
    "folders",
    "folders_name_fts",
    "folders_name_fts_docsize",
    kFoldersFtsReadyKey,
    &kCreateFoldersFts,
    &kDropFoldersFts,
    {"folders_name_fts_ai", "folders_name_fts_ad", "folders_name_fts_au"}};

// FTS5 takes maintenance commands as an insert into a column named after the table, so {0} appears
// twice: INSERT INTO files_name_fts(files_name_fts) VALUES('rebuild').
void run_fts_command(sqlite::Connection& conn, const FtsIndex& idx, const char* command) {
  conn.exec(fmt::format("INSERT INTO {0}({0}) VALUES('{1}')", idx.fts, command));
}

bool trigger_exists(sqlite::Connection& conn, const char* name) {
  return conn.query_one<std::int64_t>(
             "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?1", name) > 0;
}

// The table, its document table and its three triggers. A reset or a volume
// deletion killed between dropping and recreating them leaves a part missing.
bool index_complete(sqlite::Connection& conn, const FtsIndex& idx) {
  if (!table_exists(conn, idx.fts) || !table_exists(conn, idx.docsize)) return false;
  for (const char* trigger : idx.triggers) {
    if (!trigger_exists(conn, trigger)) return false;
  }
  return true;
}

// Steps a to c of the check for one index; true when it was rebuilt. A
// missing part is recreated whatever the flag and the row count say.
bool repair_index(sqlite::Connection& conn, const FtsIndex& idx) {
  const bool complete = index_complete(conn, idx);
  // The usual way out: an intact index flagged ready costs a few small lookups and no row
  // counting.
  if (complete && read_meta_flag(conn, idx.ready_key)) return false;
  // The document table counts what the index really holds; an external-content
  // table would only count its content table again.
  if (complete && count_rows(conn, idx.docsize) == count_rows(conn, idx.table)) {
    // With the flag at 0 but, say, 20 documents for 20 rows, the content is taken as it stands and
    // just the flag is corrected. An empty table with an empty index (0 and 0) ends here too.
    write_flag(conn, idx.ready_key, true);
    return false;
  }
  // Cleared before the work starts, so that a stop halfway leaves 0 and the next check does not
  // take the early return above.
  write_flag(conn, idx.ready_key, false);
  if (!complete) {
    // The creation SQL has no IF NOT EXISTS, so surviving parts must go first or creating them
    // again would fail.
    conn.exec(*idx.drop_sql);
    conn.exec(*idx.create_sql);
  }
  // Refills the index from its content table; optimize then merges the resulting segments, so it
  // has to come second.
  run_fts_command(conn, idx, "rebuild");
  run_fts_command(conn, idx, "optimize");
  write_flag(conn, idx.ready_key, true);
  return true;
}

void optimize_large(sqlite::Connection& conn, const FtsIndex& idx, std::int64_t rows,
                    const char* start_line, const char* end_line, std::ostream& log) {
  // Flushed at once so that the line is visible while the optimisation runs. fmt::runtime is
  // needed because the format text arrives as a parameter and cannot be checked at compile time.
  log << fmt::format(fmt::runtime(start_line), rows) << '\n' << std::flush;
  const auto started = std::chrono::steady_clock::now();
  run_fts_command(conn, idx, "optimize");
  const auto elapsed = std::chrono::steady_clock::now() - started;
  log << fmt::format(
             fmt::runtime(end_line),
             util::format_elapsed(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed)))
      << '\n'
      << std::flush;
}

void rebuild_index(const Catalog& catalog, const FtsIndex& idx) {
  auto conn = open_catalog_connection(catalog);
  conn.exec(*idx.drop_sql);
  conn.exec(*idx.create_sql);
  run_fts_command(conn, idx, "rebuild");
  run_fts_command(conn, idx, "optimize");
  write_flag(conn, idx.ready_key, true);
}

}  // namespace

bool read_meta_flag(sqlite::Connection& conn, const std::string& key) {
  auto stmt = conn.cached("SELECT value FROM app_meta WHERE key = ?1");
  stmt->bind_all(key);
  // A missing row, a NULL value and any text other than "1" all read as not ready.
  if (!stmt->step()) return false;
  return !stmt->is_null(0) && stmt->get_text(0) == "1";
}

void set_files_fts_ready(sqlite::Connection& conn, bool ready) {
  write_flag(conn, kFilesFtsReadyKey, ready);
}

void set_folders_fts_ready(sqlite::Connection& conn, bool ready) {
  write_flag(conn, kFoldersFtsReadyKey, ready);
}

void mark_folders_fts_ready(sqlite::Connection& conn) { set_folders_fts_ready(conn, true); }

SearchIndexStatus read_search_index_status(const Catalog& catalog) {
  auto conn = open_catalog_connection(catalog);
  SearchIndexStatus status;
  status.files_ready = read_meta_flag(conn, kFilesFtsReadyKey);
  status.folders_ready = read_meta_flag(conn, kFoldersFtsReadyKey);
  return status;
}

bool check_search_index(const Catalog& catalog, std::ostream& log) {
  auto conn = open_catalog_connection(catalog);
  bool rebuilt = repair_index(conn, kFilesIndex);
  // The call stands on the left of || on purpose: the other way round, a rebuilt files index would
  // short-circuit the expression and the folders index would not be checked.
  rebuilt = repair_index(conn, kFoldersIndex) || rebuilt;
  if (rebuilt) {
    // Statistics merely help the query planner choose, so a failure here is dropped; the indexes
    // are already rebuilt and flagged.
    try {
      conn.exec("ANALYZE files; ANALYZE folders;");
    } catch (const Error&) {
    }
  }
  const std::int64_t files = count_rows(conn, "files");
  const std::int64_t folders = count_rows(conn, "folders");
  // Strictly above: 200000 rows are left alone, 200001 are optimised. This also follows a rebuild,
  // and it does not change the return value.
  if (files > 200000) {
    optimize_large(conn, kFilesIndex, files,
                   "[Velmor] Ottimizzazione indice ricerca file ({} righe)...",
                   "[Velmor] Indice file ottimizzato in {}", log);
  }
  if (folders > 50000) {
    optimize_large(conn, kFoldersIndex, folders,
                   "[Velmor] Ottimizzazione indice ricerca cartelle ({} righe)...",
                   "[Velmor] Indice cartelle ottimizzato in {}", log);
  }
  return rebuilt;
}

void rebuild_files_name_fts(const Catalog& catalog) { rebuild_index(catalog, kFilesIndex); }

void rebuild_folders_name_fts(const Catalog& catalog) { rebuild_index(catalog, kFoldersIndex); }

}  // namespace velmor::db
