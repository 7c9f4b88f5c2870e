/*
 * Exercises the SQLite wrapper on in-memory databases, a fresh one for each test that needs it, so
 * no state passes between tests. It covers typed binding and reading, the error texts callers see,
 * the limit of the statement cache and the rollback of the transaction guard. The last test needs
 * no database: it checks how with_context wraps one error in another.
 */
#include "util/sqlite.h"

#include <gtest/gtest.h>

namespace velmor::sqlite {
namespace {

Connection memory_db() {
  return Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

TEST(SqliteTest, BindsAndReadsEveryKind) {
  auto db = memory_db();
  db.exec("CREATE TABLE t (i INTEGER, r REAL, s TEXT, n TEXT)");
  // The empty optional binds NULL to ?4 and must be read back as nullopt.
  db.execute("INSERT INTO t VALUES (?1, ?2, ?3, ?4)", std::int64_t{-5}, 2.5, std::string("héllo"),
             std::optional<std::string>{});
  auto stmt = db.prepare("SELECT i, r, s, n FROM t");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.get<std::int64_t>(0), -5);
  EXPECT_DOUBLE_EQ(stmt.get<double>(1), 2.5);
  EXPECT_EQ(stmt.get<std::string>(2), "héllo");
  EXPECT_EQ(stmt.get<std::optional<std::string>>(3), std::nullopt);
  EXPECT_FALSE(stmt.step());
}

TEST(SqliteTest, QueryOneWithoutRowsGivesTheNoRowsText) {
  auto db = memory_db();
  db.exec("CREATE TABLE t (i INTEGER)");
  try {
    db.query_one<std::int64_t>("SELECT i FROM t");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Query returned no rows");
  }
  EXPECT_EQ(db.query_optional<std::int64_t>("SELECT i FROM t"), std::nullopt);
}

TEST(SqliteTest, ErrorsCarrySqliteText) {
  auto db = memory_db();
  try {
    db.exec("SELECT * FROM missing");
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "no such table: missing");
  }
}

TEST(SqliteTest, CacheKeepsAtMostSixteenStatementsAndReusesThem) {
  auto db = memory_db();
  // Twenty distinct texts, each run twice, are more than the 16 the cache may hold. For i = 25 the
  // text ends in "+ 5", and with 1 bound to ?1 the result is 6.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(db.query_one<std::int64_t>("SELECT ?1 + " + std::to_string(i % 20), std::int64_t{1}),
              1 + i % 20);
  }
  int open = 0;
  // Walks SQLite's own list of the connection's statements, so one dropped from the cache without
  // being finalised would be counted too.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.raw(), nullptr); s;
       s = sqlite3_next_stmt(db.raw(), s))
    ++open;
  EXPECT_EQ(open, 16);
}

TEST(SqliteTest, TransactionRollsBackUnlessCommitted) {
  auto db = memory_db();
  db.exec("CREATE TABLE t (i INTEGER)");
  {
    // The scope ends without commit(), so the guard's destructor undoes the insert before the
    // count runs.
    Transaction tx(db);
    db.execute("INSERT INTO t VALUES (1)");
  }
  EXPECT_EQ(db.query_one<std::int64_t>("SELECT COUNT(*) FROM t"), 0);
  {
    Transaction tx(db);
    db.execute("INSERT INTO t VALUES (1)");
    tx.commit();
  }
  EXPECT_EQ(db.query_one<std::int64_t>("SELECT COUNT(*) FROM t"), 1);
}

TEST(ErrorTest, WhatIsOutermostMessageAndCauseIsKept) {
  try {
    with_context("Cannot open database x", [] { throw Error("disk I/O error"); });
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open database x");
    ASSERT_NE(e.cause(), nullptr);
    EXPECT_EQ(e.cause()->message(), "disk I/O error");
    EXPECT_EQ(e.full_chain(), "Cannot open database x: disk I/O error");
  }
}

}  // namespace
}  // namespace velmor::sqlite
