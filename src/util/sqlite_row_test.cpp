/*
 * Runs the checked readers against one live row that holds each of SQLite's five storage classes,
 * so a reader is paired with a matching or a wrong column just by index. The fixture steps the
 * statement once and the tests only read from it. error_of turns a thrown error into its message,
 * so the failure cases compare as text.
 */
#include "util/sqlite_row.h"

#include <gtest/gtest.h>

namespace velmor::sqlite {
namespace {

class SqliteRowTest : public ::testing::Test {
 protected:
  SqliteRowTest()
      : db_(Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)),
        stmt_(db_.prepare("SELECT 7 AS i, 'x' AS t, NULL AS n, 1.5 AS r, x'00' AS b")) {
    EXPECT_TRUE(stmt_.step());
  }

  template <typename Fn>
  std::string error_of(Fn&& read) {
    try {
      read(stmt_);
    } catch (const SqliteError& e) {
      EXPECT_EQ(e.code(), SQLITE_MISMATCH);
      return e.what();
    }
    // Nothing was thrown; an empty string cannot equal an expected message, so the case fails.
    return "";
  }

  // Declared before stmt_, which is prepared from it; members are destroyed in reverse, so the
  // statement is finalised first.
  Connection db_;
  Statement stmt_;
};

TEST_F(SqliteRowTest, ReadsMatchingValues) {
  EXPECT_EQ(int_column(stmt_, 0), 7);
  EXPECT_EQ(text_column(stmt_, 1), "x");
  EXPECT_EQ(opt_int_column(stmt_, 2), std::nullopt);
  EXPECT_EQ(opt_text_column(stmt_, 2), std::nullopt);
  EXPECT_EQ(opt_text_column(stmt_, 1), "x");
  // The column holds an INTEGER, yet reading it as text passes: only NULL is refused here.
  EXPECT_EQ(non_null_text(stmt_, 0), "7");
  EXPECT_EQ(non_null_int64(stmt_, 0), 7);
}

TEST_F(SqliteRowTest, WrongStorageClassNamesTypeIndexAndColumn) {
  struct Case {
    // A plain function pointer, so the lambdas below cannot capture; integer readers go through
    // to_string to share this signature.
    std::string (*read)(const Statement&, int);
    int col;
    const char* message;
  };
  const Case cases[] = {
      {[](const Statement& s, int c) { return std::to_string(int_column(s, c)); }, 1,
       "Invalid column type Text at index: 1, name: t"},
      {[](const Statement& s, int c) { return std::to_string(int_column(s, c)); }, 2,
       "Invalid column type Null at index: 2, name: n"},
      {[](const Statement& s, int c) { return opt_text_column(s, c).value_or(""); }, 3,
       "Invalid column type Real at index: 3, name: r"},
      {[](const Statement& s, int c) { return text_column(s, c); }, 4,
       "Invalid column type Blob at index: 4, name: b"},
      {[](const Statement& s, int c) { return std::to_string(opt_int_column(s, c).value_or(0)); },
       1, "Invalid column type Text at index: 1, name: t"},
      {[](const Statement& s, int c) { return non_null_text(s, c); }, 2,
       "Invalid column type Null at index: 2, name: n"},
      {[](const Statement& s, int c) { return std::to_string(non_null_int64(s, c)); }, 2,
       "Invalid column type Null at index: 2, name: n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&](const Statement& s) { c.read(s, c.col); }), c.message);
  }
}

}  // namespace
}  // namespace velmor::sqlite
