/*
 * Pins down how raw search input becomes SQL pieces and normalised criteria. The tests call free
 * functions with literal inputs, mostly as tables of input and expected output, and share no
 * state. One of them runs the generated exclusion SQL in an in-memory SQLite database, so that the
 * pattern's meaning is checked as well as its text. Absent, blank and empty inputs are tested
 * apart because they often give different results.
 */
#include "search/criteria.h"

#include <gtest/gtest.h>

#include "util/sqlite.h"

namespace velmor::search {
namespace {

using Strings = std::vector<std::string>;

// Quoting makes FTS syntax literal: in "name:x* OR y" the column prefix, the star and OR become
// plain terms. A quote inside a term is doubled, and blank input still gives one empty phrase.
TEST(FtsMatchExpression, QuotesEveryTermAndJoinsWithAnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"   ", "\"\""},
      {"  foo   bar ", "\"foo\" AND \"bar\""},
      {"say \"hi\"", "\"say\" AND \"\"\"hi\"\"\""},
      {"foo\tbar", "\"foo\" AND \"bar\""},
      {"foo\u00a0bar", "\"foo\" AND \"bar\""},
      {"foo\u3000bar", "\"foo\" AND \"bar\""},
      {"a\"b", "\"a\"\"b\""},
      {"name:x* OR y", "\"name:x*\" AND \"OR\" AND \"y\""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(build_fts_match_expression(input), expected) << input;
  }
}

TEST(SystemPathExclusion, WritesOneNotGroupInTableOrder) {
  std::string sql;
  append_system_path_exclusion(sql, "f.relative_path", "f.name");
  EXPECT_EQ(sql.rfind(" AND NOT (LOWER(f.relative_path) LIKE 'system' OR "
                      "LOWER(f.relative_path) LIKE 'system/%' OR ",
                      0),
            0u);
  EXPECT_NE(sql.find("LIKE 'recovery' OR LOWER(f.relative_path) LIKE 'recovery/%' OR "
                     "LOWER(f.name) IN ('.ds_store', 'thumbs.db', 'desktop.ini'))"),
            std::string::npos);
  // A listed folder gives two LIKE tests, one for the folder itself and one for what lies below
  // it, so 44 corresponds to 22 folders.
  std::size_t likes = 0;
  for (auto at = sql.find(" LIKE "); at != std::string::npos; at = sql.find(" LIKE ", at + 1)) {
    ++likes;
  }
  EXPECT_EQ(likes, 44u);
}

TEST(SystemPathExclusion, ExcludesSystemLocationsAndFileNames) {
  auto conn = sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // The appended text starts with AND, so the WHERE needs a condition before it. The subquery
  // names the two bound values, which lets the fragment repeat its columns freely.
  std::string sql = "SELECT COUNT(*) FROM (SELECT ?1 AS p, ?2 AS n) t WHERE 1 = 1";
  append_system_path_exclusion(sql, "t.p", "t.n");
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"System/foo.txt", "foo.txt", true},
      {"WINDOWS/x", "x", true},
      {"windows", "windows", true},
      {"Users/anna/Library/a", "a", true},
      {"Users/anna/Library", "Library", true},
      {"$RECYCLE.BIN/S-1", "S-1", true},
      {"docs/system", "system", false},
      {"Systemfiles/x", "x", false},
      {"photos/Thumbs.db", "Thumbs.db", true},
      {"photos/a.jpg", "a.jpg", false},
      {"library/cachesx", "cachesx", false},
  };
  // COUNT(*) returns a row even when nothing matches, so step must succeed: 0 means excluded, 1
  // kept.
  for (const auto& [path, name, excluded] : cases) {
    auto stmt = conn.prepare(sql);
    stmt.bind_all(path, name);
    ASSERT_TRUE(stmt.step());
    EXPECT_EQ(stmt.get_int64(0), excluded ? 0 : 1) << path;
  }
}

TEST(SearchSortKey, OnlyExactWordsCount) {
  EXPECT_EQ(search_sort_key(std::string("size")), "size");
  EXPECT_EQ(search_sort_key(std::string("name")), "name");
  EXPECT_EQ(search_sort_key(std::string("path")), "path");
  EXPECT_EQ(search_sort_key(std::string("volume")), "volume");
  EXPECT_EQ(search_sort_key(std::string("created")), "created");
  // Neither case nor spaces are forgiven here, unlike in the item types below.
  for (const char* other : {"SIZE", "size ", "date", "", "modified", " name", "Name"}) {
    EXPECT_EQ(search_sort_key(std::string(other)), "modified") << other;
  }
  EXPECT_EQ(search_sort_key(std::nullopt), "modified");
}

// An absent list includes both kinds, an empty one neither. Entries are trimmed, Unicode spaces
// included, and compared without case.
TEST(SearchItemTypes, FoldersAndFiles) {
  EXPECT_TRUE(search_includes_folders(std::nullopt));
  EXPECT_FALSE(search_includes_folders(Strings{}));
  EXPECT_TRUE(search_includes_folders(Strings{" Folder "}));
  EXPECT_FALSE(search_includes_folders(Strings{"folders"}));
  EXPECT_TRUE(search_includes_files(std::nullopt));
  EXPECT_FALSE(search_includes_files(Strings{}));
  EXPECT_TRUE(search_includes_files(Strings{"FILE", "x"}));
  EXPECT_FALSE(search_includes_files(Strings{"folder"}));
  EXPECT_TRUE(search_includes_files(Strings{"\u3000file\u00a0"}));
}

// "/" becomes an empty scope, which is not the root ".". Only outer slashes go; inner doubles and
// backslashes stay.
TEST(ScopePath, Normalises) {
  EXPECT_EQ(normalize_scope_path(std::nullopt), ".");
  const std::pair<std::string, std::string> cases[] = {
      {"", "."}, {"  ", "."},    {".", "."},       {" . ", "."},         {"/a/b/", "a/b"},
      {"/", ""}, {"./a", "./a"}, {"a\\b", "a\\b"}, {"//a//b//", "a//b"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(normalize_scope_path(input), expected) << input;
  }
}

// Trimming comes before the comparison with "all", which is case-sensitive: "All" remains a volume
// filter.
TEST(VolumeFilter, AllAndBlankMeanEveryVolume) {
  EXPECT_EQ(normalize_volume_filter(std::nullopt), std::nullopt);
  EXPECT_EQ(normalize_volume_filter(std::string(" all ")), std::nullopt);
  EXPECT_EQ(normalize_volume_filter(std::string("  ")), std::nullopt);
  EXPECT_EQ(normalize_volume_filter(std::string("All")), "All");
  EXPECT_EQ(normalize_volume_filter(std::string(" abc ")), "abc");
}

TEST(PositiveIds, DropsZeroAndNegativesKeepsDuplicates) {
  EXPECT_EQ(collect_positive_ids({3, 0, -1, 3}), (std::vector<std::int64_t>{3, 3}));
  EXPECT_TRUE(collect_positive_ids({}).empty());
}

// Unlike a scope path, backslashes become slashes here, and entries left empty are dropped. Order
// and duplicates stay.
TEST(FolderPaths, Normalise) {
  EXPECT_EQ(normalize_folder_paths({" /a/b/ ", "\\x\\y", "/", "", "."}),
            (Strings{"a/b", "x/y", "."}));
  EXPECT_EQ(normalize_folder_paths({"b", "a//c/", "./d", "b"}), (Strings{"b", "a//c", "./d", "b"}));
}

// All leading dots go but inner ones stay, so "..Tar.GZ" gives "tar.gz". Lowercasing reaches
// beyond ASCII.
TEST(SearchExtensions, Normalise) {
  EXPECT_EQ(normalize_search_extensions({" .JPG ", "..Tar.GZ", ".", "  "}),
            (Strings{"jpg", "tar.gz"}));
  EXPECT_EQ(normalize_search_extensions({"ÉXT"}), (Strings{"éxt"}));
  EXPECT_EQ(normalize_search_extensions({"pdf", "PDF"}), (Strings{"pdf", "pdf"}));
}

}  // namespace
}  // namespace velmor::search
