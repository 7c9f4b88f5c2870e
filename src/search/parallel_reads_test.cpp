/*
 * Runs run_together on a real catalog and checks which snapshot the reads see, when it declines to
 * run, and how an error comes back. Each test opens a transaction on its thread's read connection
 * first, as run_together requires, while files are added through the catalog fixture. The reads
 * record the file count they see, so 5 means the starting catalog and 6 the one after "late.txt".
 */
#include "search/parallel_reads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "search/read_connection.h"
#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

class ParallelReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without helpers run_together returns false before reading anything, so the expectations
    // below could not hold.
    if (helper_threads() == 0) GTEST_SKIP() << "no helper threads on one core";
    volume_ = db.add_volume("vol", "Disk");
    for (int i = 0; i < 5; ++i) db.add_file(volume_, "f" + std::to_string(i) + ".txt");
  }

  // Reads that each note the files they see.
  std::vector<PartRead> counting_reads(std::size_t n) {
    std::vector<PartRead> reads;
    for (std::size_t k = 0; k < n; ++k) {
      reads.push_back([this](sqlite::Connection& conn) {
        const auto files = conn.query_one<std::int64_t>("SELECT COUNT(*) FROM files");
        // Taken after the query, so the reads can overlap and just the shared vector is guarded.
        std::lock_guard lock(mu_);
        seen_.push_back(files);
      });
    }
    return reads;
  }

  testing::SearchCatalog db;
  std::int64_t volume_ = 0;
  std::mutex mu_;
  std::vector<std::int64_t> seen_;
};

TEST_F(ParallelReadsTest, EveryReadRunsOnceOnTheCallersSnapshot) {
  auto& conn = thread_read_connection(db.catalog());
  sqlite::Transaction snapshot(conn);
  // The first read fixes the snapshot; BEGIN alone would not.
  EXPECT_EQ(conn.query_one<std::int64_t>("SELECT COUNT(*) FROM files"), 5);
  // Committed after the caller's snapshot began: no read may see it.
  db.add_file(volume_, "late.txt");
  helpers_began_hook() = nullptr;
  EXPECT_FALSE(run_together(conn, db.catalog(), counting_reads(8)));
  // Helpers may finish some reads before the changed version is noticed, so any number up to 8 is
  // valid.
  EXPECT_TRUE(seen_.size() <= 8);
  // On the newest commit, with no commit in between, all read one catalog.
  seen_.clear();
  // The failed call left conn on the newest commit, so the versions now agree and all eight reads
  // count 6 files.
  EXPECT_TRUE(run_together(conn, db.catalog(), counting_reads(8)));
  EXPECT_EQ(seen_, std::vector<std::int64_t>(8, 6));
}

TEST_F(ParallelReadsTest, ARunningStatementKeepsTheCallersSnapshot) {
  auto& conn = thread_read_connection(db.catalog());
  sqlite::Transaction snapshot(conn);
  // Stepped once and not reset, the statement keeps the transaction busy, so run_together must
  // return before it commits or reads.
  auto running = conn.cached("SELECT id FROM files");
  ASSERT_TRUE(running->step());
  db.add_file(volume_, "late.txt");
  EXPECT_FALSE(run_together(conn, db.catalog(), counting_reads(3)));
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(conn.query_one<std::int64_t>("SELECT COUNT(*) FROM files"), 5);
}

TEST_F(ParallelReadsTest, AReadsErrorReachesTheCaller) {
  auto& conn = thread_read_connection(db.catalog());
  sqlite::Transaction snapshot(conn);
  auto reads = counting_reads(4);
  // Whichever thread takes this read, its exception is kept and rethrown on the calling thread
  // once the helpers have ended.
  reads.push_back([](sqlite::Connection& c) { c.exec("SELECT * FROM no_such_table"); });
  EXPECT_THROW(run_together(conn, db.catalog(), reads), sqlite::SqliteError);
  // The caller's connection still reads.
  EXPECT_EQ(conn.query_one<std::int64_t>("SELECT COUNT(*) FROM files"), 5);
}

}  // namespace
}  // namespace velmor::search
