// A thin RAII layer over the SQLite C API: a connection with a cache of up to
// 16 prepared statements, statements with typed binding and reading, and a
// transaction guard. Every failure throws SqliteError carrying SQLite's own
// message. A Connection and its statements belong to one thread at a time.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "util/error.h"

namespace velmor::sqlite {

class SqliteError : public Error {
 public:
  SqliteError(std::string message, int code) : Error(std::move(message)), code_(code) {}
  // The extended result code.
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// Builds the error for the last failure on db (its errmsg and extended code).
SqliteError last_error(sqlite3* db);

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept { swap(other); }
  Statement& operator=(Statement&& other) noexcept {
    Statement tmp(std::move(other));
    swap(tmp);
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Parameters are 1-based, as in SQL's ?1.
  Statement& bind(int index, std::nullptr_t);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, bool value) { return bind(index, std::int64_t{value ? 1 : 0}); }
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
           !std::is_same_v<T, std::int64_t>) Statement& bind(int index, T value) {
    return bind(index, static_cast<std::int64_t>(value));
  }
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    if (value) return bind(index, *value);
    return bind(index, nullptr);
  }
  // Binds args to ?1, ?2, ... in order.
  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // One step: true when a row is ready, false when the statement is done.
  bool step();
  // Steps to the end and returns the number of rows changed.
  std::int64_t execute();
  // Resets the statement and clears its bindings.
  void reset();

  int column_count() const { return sqlite3_column_count(stmt_); }
  bool is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::int64_t get_int64(int col) const { return sqlite3_column_int64(stmt_, col); }
  double get_double(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string get_text(int col) const;
  std::optional<std::int64_t> get_opt_int64(int col) const {
    if (is_null(col)) return std::nullopt;
    return get_int64(col);
  }
  std::optional<std::string> get_opt_text(int col) const {
    if (is_null(col)) return std::nullopt;
    return get_text(col);
  }
  template <typename T>
  T get(int col) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  void swap(Statement& other) noexcept {
    std::swap(db_, other.db_);
    std::swap(stmt_, other.stmt_);
  }
  void check(int rc) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

template <>
inline std::int64_t Statement::get<std::int64_t>(int col) const {
  return get_int64(col);
}
template <>
inline int Statement::get<int>(int col) const {
  return sqlite3_column_int(stmt_, col);
}
template <>
inline bool Statement::get<bool>(int col) const {
  return get_int64(col) != 0;
}
template <>
inline double Statement::get<double>(int col) const {
  return get_double(col);
}
template <>
inline std::string Statement::get<std::string>(int col) const {
  return get_text(col);
}
template <>
inline std::optional<std::int64_t> Statement::get<std::optional<std::int64_t>>(int col) const {
  return get_opt_int64(col);
}
template <>
inline std::optional<std::string> Statement::get<std::optional<std::string>>(int col) const {
  return get_opt_text(col);
}

class Connection;

// A statement borrowed from a connection's cache; goes back, reset, when destroyed.
class CachedStatement {
 public:
  CachedStatement(Connection* owner, std::string sql, Statement stmt)
      : owner_(owner), sql_(std::move(sql)), stmt_(std::move(stmt)) {}
  CachedStatement(CachedStatement&&) = default;
  CachedStatement& operator=(CachedStatement&&) = delete;
  ~CachedStatement();
  Statement* operator->() { return &stmt_; }
  Statement& operator*() { return stmt_; }

 private:
  Connection* owner_;
  std::string sql_;
  Statement stmt_;
};

class Connection {
 public:
  static constexpr std::size_t kStatementCacheCapacity = 16;

  // Opens path with the given SQLITE_OPEN_* flags; throws SqliteError on failure.
  static Connection open(const std::string& path, int flags);

  Connection() = default;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs a batch of statements separated by ';', stopping at the first error.
  void exec(const std::string& sql);
  // Prepares a statement that is not cached.
  Statement prepare(std::string_view sql);
  // Borrows a prepared statement from the cache, preparing it when absent.
  CachedStatement cached(std::string_view sql);

  // Runs one statement (cached) with the given parameters; returns rows changed.
  template <typename... Args>
  std::int64_t execute(std::string_view sql, const Args&... args) {
    auto stmt = cached(sql);
    stmt->bind_all(args...);
    return stmt->execute();
  }
  // First column of the first row; throws "Query returned no rows" when there is none.
  template <typename T, typename... Args>
  T query_one(std::string_view sql, const Args&... args) {
    auto value = query_optional<T>(sql, args...);
    if (!value) throw SqliteError(kNoRowsMessage, SQLITE_DONE);
    return std::move(*value);
  }
  // First column of the first row, or nullopt when there is no row.
  template <typename T, typename... Args>
  std::optional<T> query_optional(std::string_view sql, const Args&... args) {
    auto stmt = cached(sql);
    stmt->bind_all(args...);
    if (!stmt->step()) return std::nullopt;
    return stmt->get<T>(0);
  }

  std::int64_t changes() const { return sqlite3_changes64(db_); }
  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  sqlite3* raw() const { return db_; }
  // Closes the connection now (also done by the destructor).
  void close();

 private:
  friend class CachedStatement;
  explicit Connection(sqlite3* db) : db_(db) {}
  void give_back(std::string sql, Statement stmt);

  sqlite3* db_ = nullptr;
  // Most recently returned first.
  std::list<std::pair<std::string, Statement>> cache_;
};

// Begins a transaction on construction; rolls it back on destruction unless
// commit() ran. The rollback's own error is ignored.
class Transaction {
 public:
  explicit Transaction(Connection& conn, const char* begin_sql = "BEGIN");
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();
  void rollback();

 private:
  Connection& conn_;
  bool active_ = true;
};

}  // namespace velmor::sqlite
