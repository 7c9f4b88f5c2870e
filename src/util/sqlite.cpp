/*
 * Wraps SQLite's C handles in owning objects and turns its result codes into SqliteError. A
 * Connection prepares statements and lends cached ones, which go back to it when their
 * CachedStatement is destroyed; that object keeps a pointer to the Connection, which must
 * therefore stay in place meanwhile. A Transaction begins on construction and rolls back on
 * destruction unless it was ended before.
 */
#include "util/sqlite.h"

namespace velmor::sqlite {

SqliteError last_error(sqlite3* db) {
  // A failed open can leave no handle to ask when memory runs out.
  if (db == nullptr) return SqliteError("out of memory", SQLITE_NOMEM);
  return SqliteError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) throw last_error(db_);
}

Statement& Statement::bind(int index, std::nullptr_t) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  check(
      sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error is read before the reset, which can alter the connection's error state; the reset
  // makes the statement usable again.
  SqliteError err = last_error(db_);
  sqlite3_reset(stmt_);
  throw err;
}

std::int64_t Statement::execute() {
  while (step()) {
  }
  // SQLite counts the latest INSERT, UPDATE or DELETE, so after another kind of statement this is
  // still the earlier count.
  return sqlite3_changes64(db_);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps bound values, so they are cleared separately.
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::get_text(int col) const {
  // The text is fetched before its length because fetching may convert the value and change its
  // size. NULL reads as an empty string.
  const auto* text = sqlite3_column_text(stmt_, col);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

CachedStatement::~CachedStatement() {
  if (owner_ != nullptr && stmt_.raw() != nullptr)
    owner_->give_back(std::move(sql_), std::move(stmt_));
}

Connection Connection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    SqliteError err = db ? last_error(db) : SqliteError(sqlite3_errstr(rc), rc);
    // Even a failed open may return a handle that has to be closed, after its message was read.
    sqlite3_close_v2(db);
    throw err;
  }
  sqlite3_extended_result_codes(db, 1);
  return Connection(db);
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  // Cached statements are finalized before their database is closed.
  cache_.clear();
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Connection::exec(const std::string& sql) {
  char* errmsg = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &errmsg);
  if (rc != SQLITE_OK) {
    std::string message = errmsg ? errmsg : sqlite3_errstr(rc);
    sqlite3_free(errmsg);
    throw SqliteError(message, sqlite3_extended_errcode(db_));
  }
}

Statement Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), 0, &stmt, nullptr);
  if (rc != SQLITE_OK) throw last_error(db_);
  return Statement(db_, stmt);
}

CachedStatement Connection::cached(std::string_view sql) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first == sql) {
      // The entry leaves the cache while lent, so a nested use of the same SQL prepares its own
      // statement instead of disturbing a running one.
      CachedStatement out(this, std::move(it->first), std::move(it->second));
      cache_.erase(it);
      return out;
    }
  }
  return CachedStatement(this, std::string(sql), prepare(sql));
}

void Connection::give_back(std::string sql, Statement stmt) {
  if (db_ == nullptr) return;
  // Resetting first means an idle statement holds no open read and no old values. Returned
  // statements go to the front, so trimming drops those returned longest ago.
  stmt.reset();
  cache_.emplace_front(std::move(sql), std::move(stmt));
  while (cache_.size() > kStatementCacheCapacity) cache_.pop_back();
}

Transaction::Transaction(Connection& conn, const char* begin_sql) : conn_(conn) {
  conn_.exec(begin_sql);
}

Transaction::~Transaction() {
  if (active_) {
    // Calls SQLite directly because exec() would throw from a destructor.
    sqlite3_exec(conn_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Transaction::commit() {
  conn_.exec("COMMIT");
  // Cleared only after success, so a failed COMMIT is still rolled back by the destructor.
  active_ = false;
}

void Transaction::rollback() {
  // Cleared first, so a ROLLBACK that throws is not tried again.
  active_ = false;
  conn_.exec("ROLLBACK");
}

}  // namespace velmor::sqlite
