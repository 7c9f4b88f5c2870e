/*
 * Checks the threaded walk against the plain one by recording every visited entry as a line of
 * text and comparing the lists. Further cases let the visitor fail at different points and walk a
 * root that does not exist.
 */
#include "scanner/walk_ahead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "testing/temp_dir.h"

namespace velmor::scanner {
namespace {

using velmor::testing::TempDir;

class Recorder final : public WalkVisitor {
 public:
  explicit Recorder(std::size_t fail_at = 0) : fail_at_(fail_at) {}
  void visit(const WalkEntry& e) override {
    lines.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}", static_cast<int>(e.kind), e.relative_path,
                                e.name, e.depth, e.size, e.modified_at.value_or(-1),
                                e.created_at.value_or(-1)));
    // The line is recorded before the throw, so a failing recorder ends up with exactly fail_at_
    // lines. Zero means it never fails.
    if (fail_at_ != 0 && lines.size() == fail_at_) throw std::runtime_error("stop here");
  }
  std::vector<std::string> lines;

 private:
  std::size_t fail_at_;
};

// More entries than the walking thread may run ahead, in several folders.
class WalkAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 12000 files exceed the 8192 entries the queue can hold, so the walker has to wait for the
    // reader. The remainders of 5 and 3 combine into 15 folders of 800 files each.
    for (int i = 0; i < 12000; ++i)
      tmp.write_file(fmt::format("root/d{}/e{}/f{}.txt", i % 5, i % 3, i), "x");
  }
  TempDir tmp;
  ExclusionRules rules{false, {}};
};

TEST_F(WalkAheadTest, VisitsWhatTheWalkVisitsInItsOrder) {
  Recorder direct, ahead;
  walk_tree((tmp / "root").string(), "root", rules, direct);
  walk_tree_ahead((tmp / "root").string(), "root", rules, ahead);
  // The files, the root itself, 5 "d" folders and 15 "e" folders below them.
  EXPECT_EQ(direct.lines.size(), 12000u + 1 + 5 + 15);
  EXPECT_EQ(ahead.lines, direct.lines);
}

TEST_F(WalkAheadTest, VisitorErrorStopsTheWalk) {
  // These fall into the first, the second and the 22nd chunk of 512. After the early ones more
  // entries remain than the queue can take, so the call returns only if the walker is told to
  // stop.
  for (std::size_t at : {1u, 700u, 11000u}) {
    Recorder ahead(at);
    try {
      walk_tree_ahead((tmp / "root").string(), "root", rules, ahead);
      ADD_FAILURE() << "no error at " << at;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "stop here");
    }
    EXPECT_EQ(ahead.lines.size(), at);
  }
}

TEST_F(WalkAheadTest, MissingRootVisitsNothing) {
  Recorder direct, ahead;
  walk_tree((tmp / "none").string(), "none", rules, direct);
  walk_tree_ahead((tmp / "none").string(), "none", rules, ahead);
  EXPECT_EQ(ahead.lines, direct.lines);
}

}  // namespace
}  // namespace velmor::scanner
