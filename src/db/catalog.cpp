#include "db/catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>
#include <vector>

#include "db/schema.h"
#include "db/volume_summaries.h"
#include "util/app_dirs.h"
#include "util/fd.h"
#include "util/time.h"

namespace velmor::db {

namespace {

// The sorter's runs while indexes are built one by one, and its threads:
// small runs keep every worker busy sorting while the table is read, and
// leave less to the final merge. SQLite caps the threads at its own limit.
constexpr std::int64_t kIndexSortRunKiB = 1024;
constexpr int kIndexSortThreads = 8;

constexpr const char* kConnectionPragmas[] = {
    "PRAGMA foreign_keys = 1",    "PRAGMA journal_mode = WAL",   "PRAGMA synchronous = NORMAL",
    "PRAGMA temp_store = MEMORY", "PRAGMA cache_size = -131072", "PRAGMA mmap_size = 1073741824",
};

// A new catalog file is private to the user; SQLite gives its journal files
// the same mode.
// When it cannot be created, the system's reason is named here: SQLite,
// trying next, reports only a file it could not find.
void create_private_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const int err = errno;
  const util::Fd created(fd);
  if (fd >= 0 || err == EEXIST) return;
  const std::system_error cause(err, std::generic_category());
  throw Error(fmt::format("Cannot open database {}: {}", path.string(), cause.code().message()),
              cause);
}

// A step may meet only the traces of an earlier, interrupted run; any other
// error stops the open without raising the version.
bool is_tolerated_migration_error(const Error& e) {
  std::string_view text = e.message();
  return text.find("duplicate column name") != std::string_view::npos ||
         text.find("already exists") != std::string_view::npos;
}

void run_step_statement(sqlite::Connection& conn, const std::string& sql) {
  try {
    conn.exec(sql);
  } catch (const Error& e) {
    if (!is_tolerated_migration_error(e)) throw;
  }
}

void ignore_errors(sqlite::Connection& conn, const std::string& sql) {
  try {
    conn.exec(sql);
  } catch (const Error&) {
  }
}

void set_user_version(sqlite::Connection& conn, int version) {
  conn.exec("PRAGMA user_version = " + std::to_string(version));
}

void migrate(sqlite::Connection& conn, std::int64_t version) {
  auto v = static_cast<std::uint64_t>(version);
  if (v == 0) {
    conn.exec(kCreationBatch);
    set_user_version(conn, kSchemaVersion);
    run_step_statement(conn, "ANALYZE volumes; ANALYZE files; ANALYZE folders;");
    return;
  }
  if (v == 1) {
    run_step_statement(conn,
                       "ALTER TABLE folders ADD COLUMN total_size INTEGER NOT NULL DEFAULT 0");
    run_step_statement(conn,
                       "ALTER TABLE folders ADD COLUMN file_count INTEGER NOT NULL DEFAULT 0");
    run_step_statement(conn,
                       "CREATE INDEX IF NOT EXISTS idx_folders_volume_parent_size ON "
                       "folders(volume_id, parent_relative_path, total_size DESC)");
    run_step_statement(conn,
                       "CREATE INDEX IF NOT EXISTS idx_files_volume_present_path_size ON "
                       "files(volume_id, is_present, relative_path, size_bytes)");
    set_user_version(conn, 2);
    v = 2;
  }
  if (v == 2) {
    run_step_statement(conn, "DROP INDEX IF EXISTS idx_files_volume_present_path_size");
    run_step_statement(conn, "DROP INDEX IF EXISTS idx_files_volume_name");
    run_step_statement(conn, "ANALYZE files; ANALYZE folders;");
    set_user_version(conn, 3);
    v = 3;
  }
  if (v == 3) {
    run_step_statement(conn, kExtensionStatsBlock);
    set_user_version(conn, 4);
  }
}

// No scan runs before the program has opened its catalog: a row still
// 'running' was left by a process that ended in the middle of its scan.
void fail_interrupted_scans(sqlite::Connection& conn, const WallClock& clock) {
  conn.execute(
      "UPDATE scans SET status = 'failed', finished_at = COALESCE(finished_at, ?1) "
      "WHERE status = 'running'",
      util::now_rfc3339(clock));
}

}  // namespace

namespace {

// The system's reason why the catalog file cannot be used: what opening it
// for writing meets, else what SQLite met; empty when neither failed.
std::string system_reason(const std::string& path, sqlite3* db) {
  // The file itself first: on a read-only file system SQLite's last error is
  // about a journal file it could not find after it could not create it.
  int err = 0;
  if (path.find('\0') == std::string::npos) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else {
      err = errno;
    }
  }
  if (err == 0 && db) err = sqlite3_system_errno(db);
  return err != 0 ? std::system_category().message(err) : std::string();
}

// "Cannot open database {path}: {reason}", with the system's reason where
// there is one (a read-only file system, a folder in the file's place).
Error open_failure(const std::string& path, sqlite3* db, const std::exception& cause) {
  std::string reason = system_reason(path, db);
  if (reason.empty()) reason = cause.what();
  return Error(fmt::format("Cannot open database {}: {}", path, reason), cause);
}

// Failures of the file rather than of its content.
bool is_file_failure(const sqlite::SqliteError& e) {
  switch (e.code() & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

}  // namespace

sqlite::Connection open_catalog_connection(const Catalog& catalog) {
  const std::string path = catalog.path().string();
  sqlite::Connection conn;
  try {
    if (path.find('\0') != std::string::npos) throw Error("path contains a NUL byte");
    conn = sqlite::Connection::open(path, kCatalogOpenFlags);
  } catch (const std::exception& e) {
    throw open_failure(path, nullptr, e);
  }
  try {
    // The time-out comes first: setting the journal mode while another
    // connection writes must wait, not fail with "database is locked".
    if (sqlite3_busy_timeout(conn.raw(), 30000) != SQLITE_OK) throw sqlite::last_error(conn.raw());
    for (const char* pragma : kConnectionPragmas) {
      auto stmt = conn.prepare(pragma);
      stmt.execute();
    }
  } catch (const sqlite::SqliteError& e) {
    if (!is_file_failure(e)) throw;
    throw open_failure(path, conn.raw(), e);
  }
  return conn;
}

Catalog open_catalog(const std::filesystem::path& path, const WallClock& clock) {
  if (path.has_parent_path()) {
    try {
      util::create_private_dirs(path.parent_path());
    } catch (const std::exception& e) {
      throw util::dir_creation_error("Cannot create app data directory", path.parent_path(), e);
    }
  }
  create_private_file(path);
  Catalog catalog(path);
  auto conn = open_catalog_connection(catalog);
  auto version = conn.query_one<std::int64_t>("PRAGMA user_version");
  migrate(conn, version);
  ignore_errors(conn, kExtensionStatsBlock);
  fail_interrupted_scans(conn, clock);
  // Any index of the schema that is missing (a first scan builds them after
  // its rows; a kill leaves them out) is built again.
  ignore_errors(conn, kIndexBatch);
  ensure_day_stats(conn);
  conn.close();
  return Catalog(path, open_catalog_connection(catalog));
}

bool drop_row_indexes(sqlite::Connection& conn) {
  std::vector<std::string> names;
  {
    auto list = conn.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name IN "
        "('files', 'folders')");
    while (list.step()) names.push_back(list.get_text(0));
  }
  for (const auto& name : names) conn.exec("DROP INDEX \"" + name + "\"");
  return !names.empty();
}

void create_missing_indexes(sqlite::Connection& conn, const std::function<void()>& after_each) {
  // Each sort in runs of the cache's size, sorted by worker threads and
  // merged from temporary files; with temporary storage in memory SQLite's
  // sorter takes one allocation per key and never sorts in parallel. The
  // connection's own settings come back afterwards, on every path.
  struct Settings {
    sqlite::Connection& conn;
    std::int64_t cache_size = conn.query_one<std::int64_t>("PRAGMA cache_size");
    std::int64_t threads = conn.query_one<std::int64_t>("PRAGMA threads");
    bool in_files = sqlite3_exec(conn.raw(), "PRAGMA temp_store = FILE", nullptr, nullptr,
                                 nullptr) == SQLITE_OK;
    ~Settings() {
      const std::string back = "PRAGMA cache_size = " + std::to_string(cache_size) +
                               "; PRAGMA threads = " + std::to_string(threads) + ";" +
                               (in_files ? " PRAGMA temp_store = MEMORY;" : "");
      sqlite3_exec(conn.raw(), back.c_str(), nullptr, nullptr, nullptr);
    }
  } settings{conn};
  if (settings.in_files) {
    conn.exec("PRAGMA cache_size = " + std::to_string(-kIndexSortRunKiB) +
              "; PRAGMA threads = " + std::to_string(kIndexSortThreads));
  }
  // The batch holds only CREATE INDEX statements, none with a ';' inside.
  const std::string_view batch = kIndexBatch;
  for (std::size_t pos = 0; pos < batch.size();) {
    const std::size_t end = batch.find(';', pos);
    if (end == std::string_view::npos) break;
    const std::string_view statement = batch.substr(pos, end - pos);
    pos = end + 1;
    if (statement.find_first_not_of(" \n") == std::string_view::npos) continue;
    conn.exec(std::string(statement));
    after_each();
  }
}

void build_row_indexes(sqlite::Connection& conn) {
  create_missing_indexes(conn, [] {});
}

std::int64_t read_user_version(const Catalog& catalog) {
  try {
    auto conn = open_catalog_connection(catalog);
    return conn.query_one<std::int64_t>("PRAGMA user_version");
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace velmor::db
