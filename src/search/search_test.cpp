#include "search/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "search/criteria.h"
#include "search/parallel_reads.h"
#include "search/search_query.h"
#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

using Strings = std::vector<std::string>;

constexpr std::int64_t k2018 = 1527811200;  // 2018-06-01
constexpr std::int64_t k2019 = 1559347200;  // 2019-06-01
constexpr std::int64_t k2020 = 1590969600;  // 2020-06-01
constexpr std::int64_t k2021 = 1622505600;  // 2021-06-01
constexpr std::int64_t k2001 = 991353600;   // 2001-06-01

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = db.add_volume("vol-a", "Alpha");
    b_ = db.add_volume("vol-b", "Beta", "Backup");
    for (const char* f :
         {"docs", "docs/cv", "docs/cv/old", "photos", "photos/2019", "System", "Users",
          "Users/anna", "Users/anna/Library", "my_docs", "my-docs", "50%_off"}) {
      folder_ids_[f] = db.add_folder(a_, f);
    }
    db.add_folder(a_, "old-stuff", false);
    db.add_folder(b_, "docs");
    file("docs/cv/CV 2019.pdf", {100, k2019});
    file("docs/cv/old/cv_2018.pdf", {90, k2018});
    file("docs/Élan.txt", {10, k2020});
    file("docs/report.docx", {2000, k2021, k2001});
    file("photos/2019/IMG_0001.jpg", {5000, k2019 + 60});
    file("photos/2019/img_0002.JPG", {4000, std::nullopt});
    file("docs/50%_off.txt", {1, 5});
    file("docs/50 percent off.txt", {2, 6});
    file("System/kernel.bin", {7, 7});
    file("Users/anna/Library/prefs.plist", {8, 8});
    file("photos/Thumbs.db", {9, 9});
    file("my_docs/a.txt", {11, 11});
    file("my-docs/b.txt", {12, 12});
    file("docs/gone.txt", {13, 13, std::nullopt, false});
    file("readme.md", {14, 14});
    file("orphan.txt", {15, 15, std::nullopt, true, true});
    file("50%_off/inside.txt", {16, 16});
    file_b("docs/cv-beta.pdf", {200, k2020});
    file_b("abc.txt", {3, 3});
  }

  void file(const std::string& path, testing::FileRow row = {}) {
    file_ids_[path] = db.add_file(a_, path, row);
  }
  void file_b(const std::string& path, testing::FileRow row = {}) {
    file_ids_["B:" + path] = db.add_file(b_, path, row);
  }

  static std::string label(const SearchItem& item) {
    const std::string prefix = item.volume_uuid == "vol-b" ? "B:" : "";
    return item.item_type + ":" + prefix + item.relative_path;
  }
  Strings run(const SearchFilesRequest& r) {
    Strings out;
    for (const auto& item : db_search_files(db.catalog(), r)) out.push_back(label(item));
    return out;
  }
  Strings run_sorted(SearchFilesRequest r) {
    r.limit = 1000;
    auto out = run(r);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::int64_t count(const SearchFilesRequest& r) { return db_count_search_files(db.catalog(), r); }

  testing::SearchCatalog db;
  std::int64_t a_ = 0, b_ = 0;
  std::map<std::string, std::int64_t> folder_ids_;
  std::map<std::string, std::int64_t> file_ids_;
};

SearchFilesRequest q(const std::string& text) {
  SearchFilesRequest r;
  r.query = text;
  return r;
}

struct NameCase {
  std::string query;
  Strings expected;
};

TEST_F(SearchTest, NameMatchesThroughFullTextAndPatterns) {
  const NameCase cases[] = {
      // Two characters: prefix of the normalised name / lower-cased folder name.
      {"cv",
       {"file:B:docs/cv-beta.pdf", "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf",
        "folder:docs/cv"}},
      {"CV",
       {"file:B:docs/cv-beta.pdf", "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf",
        "folder:docs/cv"}},
      // A term below three characters: the whole text as a substring pattern.
      {"cv 2019", {"file:docs/cv/CV 2019.pdf"}},
      {"  cv 2019 ", {"file:docs/cv/CV 2019.pdf"}},
      // Full text, terms in any order.
      {"2019", {"file:docs/cv/CV 2019.pdf", "folder:photos/2019"}},
      {"img", {"file:photos/2019/IMG_0001.jpg", "file:photos/2019/img_0002.JPG"}},
      // Accents: files through the normalised name, folders by lower case only.
      {"elan", {"file:docs/Élan.txt"}},
      {"ÉLAN", {"file:docs/Élan.txt"}},
      {"él", {"file:docs/Élan.txt"}},
      // Wildcard characters are literal.
      {"50%_off", {"file:docs/50%_off.txt", "folder:50%_off"}},
      {"%", {}},
      {"_", {}},
      {"f_", {}},
      {"\"pdf\"", {}},
      {"abc", {"file:B:abc.txt"}},
      {"a", {"file:B:abc.txt", "file:my_docs/a.txt", "folder:.", "folder:Users/anna"}},
      {"xyz", {}},
  };
  // Several long terms: any order through the index, one substring without it.
  EXPECT_EQ(run_sorted(q("2019 pdf")), Strings{"file:docs/cv/CV 2019.pdf"});
  EXPECT_EQ(run_sorted(q("pdf 2019")), Strings{"file:docs/cv/CV 2019.pdf"});
  EXPECT_EQ(run_sorted(q("2019 docx")), Strings{});
  for (const auto& flags : {"1", "0"}) {
    db.set_flag("name_fts_ready", flags);
    db.set_flag("folder_name_fts_ready", flags);
    if (flags[0] == '0') {
      EXPECT_EQ(run_sorted(q("pdf 2019")), Strings{});
      EXPECT_EQ(run_sorted(q("cv 2019.p")), Strings{"file:docs/cv/CV 2019.pdf"});
    }
    for (const auto& c : cases) {
      EXPECT_EQ(run_sorted(q(c.query)), c.expected) << c.query << " fts=" << flags;
      EXPECT_EQ(count(q(c.query)), static_cast<std::int64_t>(c.expected.size())) << c.query;
    }
  }
}

TEST_F(SearchTest, ModesFollowTheNormalisedTrimmedQuery) {
  auto conn = db::open_catalog_connection(db.catalog());
  auto mode = [&](const std::string& text) {
    auto c = derive_criteria(conn, q(text));
    return std::pair(c.file_mode, c.folder_mode);
  };
  EXPECT_EQ(mode("ab"), std::pair(NameMode::kPrefix, NameMode::kPrefix));
  EXPECT_EQ(mode("  ab"), std::pair(NameMode::kPrefix, NameMode::kPrefix));
  EXPECT_EQ(mode("abc"), std::pair(NameMode::kFullText, NameMode::kFullText));
  EXPECT_EQ(mode("cv 2019"), std::pair(NameMode::kContains, NameMode::kContains));
  EXPECT_EQ(mode(""), std::pair(NameMode::kNone, NameMode::kNone));
  db.set_flag("name_fts_ready", "0");
  EXPECT_EQ(mode("abc"), std::pair(NameMode::kContains, NameMode::kFullText));
  db.set_flag("folder_name_fts_ready", "0");
  EXPECT_EQ(mode("abc"), std::pair(NameMode::kContains, NameMode::kContains));
}

struct FilterCase {
  const char* what;
  SearchFilesRequest request;
  Strings expected;
};

TEST_F(SearchTest, FiltersAloneAndCombined) {
  const auto t = db.add_tag("T");
  db.tag(t, "file", file_ids_["docs/Élan.txt"]);
  db.tag(t, "folder", folder_ids_["photos"]);
  const auto root_tag = db.add_tag("Root");
  db.tag(root_tag, "folder",
         db.conn().query_one<std::int64_t>("SELECT id FROM folders WHERE volume_id = ?1 AND "
                                           "relative_path = '.'",
                                           b_));
  const auto all_present_files = [] {
    SearchFilesRequest r;
    r.min_size_bytes = 0;
    return r;
  };
  std::vector<FilterCase> cases;
  {
    SearchFilesRequest r;
    r.extensions = Strings{" .JPG "};
    cases.push_back(
        {"extension", r, {"file:photos/2019/IMG_0001.jpg", "file:photos/2019/img_0002.JPG"}});
    r.extensions = Strings{"gif", "JPG"};
    cases.push_back(
        {"two extensions", r, {"file:photos/2019/IMG_0001.jpg", "file:photos/2019/img_0002.JPG"}});
  }
  {
    SearchFilesRequest r;
    r.extensions = Strings{""};
    r.query = "pdf";
    cases.push_back(
        {"blank extension keeps files, drops folders",
         r,
         {"file:B:docs/cv-beta.pdf", "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf"}});
  }
  {
    SearchFilesRequest r;
    r.min_size_bytes = 1000;
    cases.push_back({"min size",
                     r,
                     {"file:docs/report.docx", "file:photos/2019/IMG_0001.jpg",
                      "file:photos/2019/img_0002.JPG"}});
    r.max_size_bytes = 4500;
    cases.push_back({"size range", r, {"file:docs/report.docx", "file:photos/2019/img_0002.JPG"}});
    r.min_size_bytes = 18446744073709551615ull;
    r.max_size_bytes.reset();
    cases.push_back({"huge min size", r, {}});
  }
  {
    SearchFilesRequest r;
    r.max_size_bytes = 2;
    cases.push_back({"max size", r, {"file:docs/50 percent off.txt", "file:docs/50%_off.txt"}});
    r.include_missing = true;
    r.max_size_bytes = 13;
    r.min_size_bytes = 13;
    cases.push_back({"missing included", r, {"file:docs/gone.txt"}});
  }
  {
    SearchFilesRequest r;
    r.tag_ids = std::vector<std::int64_t>{t};
    cases.push_back({"tag", r, {"file:docs/Élan.txt", "folder:photos"}});
    r.include_tagged_folder_descendants = true;
    cases.push_back(
        {"tag inherited",
         r,
         {"file:docs/Élan.txt", "file:photos/2019/IMG_0001.jpg", "file:photos/2019/img_0002.JPG",
          "file:photos/Thumbs.db", "folder:photos", "folder:photos/2019"}});
    r.include_system_files = false;
    cases.push_back({"tag inherited without system",
                     r,
                     {"file:docs/Élan.txt", "file:photos/2019/IMG_0001.jpg",
                      "file:photos/2019/img_0002.JPG", "folder:photos", "folder:photos/2019"}});
    r.tag_ids = std::vector<std::int64_t>{0, -3};
    r.include_system_files.reset();
    cases.push_back({"no positive tag id", r, {}});
  }
  {
    SearchFilesRequest r;
    r.tag_ids = std::vector<std::int64_t>{root_tag};
    r.include_tagged_folder_descendants = true;
    cases.push_back({"tag on a root folder",
                     r,
                     {"file:B:abc.txt", "file:B:docs/cv-beta.pdf", "folder:B:.", "folder:B:docs"}});
    r.include_tagged_folder_descendants = false;
    cases.push_back({"tag on a root folder, direct", r, {"folder:B:."}});
  }
  {
    SearchFilesRequest r;
    r.folder_paths = Strings{"docs"};
    cases.push_back({"folder path",
                     r,
                     {"file:B:docs/cv-beta.pdf", "file:docs/50 percent off.txt",
                      "file:docs/50%_off.txt", "file:docs/cv/CV 2019.pdf",
                      "file:docs/cv/old/cv_2018.pdf", "file:docs/report.docx", "file:docs/Élan.txt",
                      "folder:B:docs", "folder:docs", "folder:docs/cv", "folder:docs/cv/old"}});
    r.volume_uuid = "vol-b";
    cases.push_back({"folder path on one volume", r, {"file:B:docs/cv-beta.pdf", "folder:B:docs"}});
    r.volume_uuid = "all";
    cases.push_back({"all is no volume here", r, {}});
    r.volume_uuid = "";
    cases.push_back({"empty volume", r, {}});
  }
  {
    SearchFilesRequest r;
    r.folder_paths = Strings{"/my_docs/", "my_docs"};
    cases.push_back({"underscore is literal", r, {"file:my_docs/a.txt", "folder:my_docs"}});
    r.folder_paths = Strings{"50%_off"};
    cases.push_back({"percent is literal", r, {"file:50%_off/inside.txt", "folder:50%_off"}});
    r.folder_paths = Strings{"DOCS"};
    cases.push_back({"case is exact", r, {}});
    r.folder_paths = Strings{"."};
    cases.push_back(
        {"root folder",
         r,
         {"file:B:abc.txt", "file:orphan.txt", "file:readme.md", "folder:.", "folder:B:."}});
    r.folder_paths = Strings{"docs/cv", "photos/2019"};
    r.query = "2019";
    cases.push_back(
        {"two folders and a query", r, {"file:docs/cv/CV 2019.pdf", "folder:photos/2019"}});
  }
  {
    SearchFilesRequest r = all_present_files();
    r.include_system_files = false;
    r.volume_uuid = "vol-a";
    r.max_size_bytes = 10;
    cases.push_back(
        {"system locations left out",
         r,
         {"file:docs/50 percent off.txt", "file:docs/50%_off.txt", "file:docs/Élan.txt"}});
  }
  {
    SearchFilesRequest r;
    r.modified_after = "2019-01-01T00:00:00Z";
    r.modified_before = " 2020-12-31 00:00:00 ";
    cases.push_back({"date range on files, folders by their row times",
                     r,
                     {"file:B:docs/cv-beta.pdf", "file:docs/cv/CV 2019.pdf", "file:docs/Élan.txt",
                      "file:photos/2019/IMG_0001.jpg"}});
    r.time_field = "created";
    cases.push_back({"created time", r, {}});
    r.modified_after = "2000-01-01T00:00:00Z";
    r.modified_before.reset();
    cases.push_back(
        {"created after",
         r,
         {"file:docs/report.docx", "folder:.", "folder:50%_off", "folder:B:.", "folder:B:docs",
          "folder:System", "folder:Users", "folder:Users/anna", "folder:Users/anna/Library",
          "folder:docs", "folder:docs/cv", "folder:docs/cv/old", "folder:my-docs", "folder:my_docs",
          "folder:photos", "folder:photos/2019"}});
    r.modified_after = "2024-01-01";
    r.max_size_bytes = 9;
    r.volume_uuid = "vol-b";
    r.time_field.reset();
    cases.push_back({"unreadable date sets no bound", r, {"file:B:abc.txt"}});
  }
  {
    SearchFilesRequest r;
    r.query = "docs";
    r.item_types = Strings{"folder"};
    cases.push_back(
        {"folders only", r, {"folder:B:docs", "folder:docs", "folder:my-docs", "folder:my_docs"}});
    r.item_types = Strings{" FILE "};
    cases.push_back({"files only", r, {}});
    r.item_types = Strings{};
    cases.push_back({"no types", r, {}});
    r.item_types = Strings{"folder"};
    r.min_size_bytes = 0;
    cases.push_back({"folders with a size bound", r, {}});
  }
  for (const auto& c : cases) {
    std::sort(const_cast<Strings&>(c.expected).begin(), const_cast<Strings&>(c.expected).end());
    EXPECT_EQ(run_sorted(c.request), c.expected) << c.what;
    EXPECT_EQ(count(c.request), static_cast<std::int64_t>(c.expected.size())) << c.what;
  }
}

TEST_F(SearchTest, FolderPathOfSlashesIsACriterionWithoutCondition) {
  SearchFilesRequest r;
  r.folder_paths = Strings{"/"};
  const auto present = db.count(
      "SELECT (SELECT COUNT(*) FROM files WHERE is_present = 1) + "
      "(SELECT COUNT(*) FROM folders WHERE is_present = 1)");
  EXPECT_EQ(run_sorted(r).size(), static_cast<std::size_t>(present));
  EXPECT_EQ(count(r), present);
}

// The count of a bare full-text query comes from the index; it agrees with
// the rows the joined search reads, missing files included or not.
TEST_F(SearchTest, IndexOnlyCountAgreesWithTheRows) {
  {
    sqlite::Transaction tx(db.conn());
    for (int i = 0; i < 30; ++i) {
      db.add_file(i % 2 ? a_ : b_, fmt::format("docs/gone{:02}.txt", i),
                  {1, 1, std::nullopt, i % 3 != 0});
    }
    // Many matches against few missing files: counted from the index.
    for (int i = 0; i < 300; ++i) db.add_file(b_, fmt::format("bulk/many{:03}.txt", i));
    tx.commit();
  }
  const auto missing_rows = db.count("SELECT COUNT(*) FROM files WHERE is_present = 0");
  ASSERT_GT(db.count("SELECT COUNT(*) FROM files WHERE name LIKE '%txt'"), 8 * missing_rows);
  for (int round = 0; round < 2; ++round) {
    if (round == 1) db.conn().execute("DELETE FROM files WHERE is_present = 0");
    for (const char* text : {"txt", "many", "gone", "gone1", "pdf 2019", "zzz", "one"}) {
      for (bool missing : {false, true}) {
        auto r = q(text);
        r.include_missing = missing;
        EXPECT_EQ(count(r), static_cast<std::int64_t>(run_sorted(r).size())) << text << missing;
        const auto reference = db.count(fmt::format(
            "SELECT (SELECT COUNT(*) FROM files WHERE instr(normalized_name, '{0}') > 0 {1}) + "
            "(SELECT COUNT(*) FROM folders WHERE instr(LOWER(name), '{0}') > 0 {2})",
            std::string(text) == "pdf 2019" ? "2019" : text, missing ? "" : "AND is_present = 1",
            missing ? "" : "AND is_present = 1"));
        if (std::string(text) != "pdf 2019") {
          EXPECT_EQ(count(r), reference) << text << missing;
        }
      }
    }
  }
}

// Lowers the plan thresholds for one scope so a small catalog takes the
// plans meant for large ones.
class ScopedThresholds {
 public:
  explicit ScopedThresholds(PlanThresholds limits) { plan_thresholds() = limits; }
  ~ScopedThresholds() { plan_thresholds() = PlanThresholds{}; }
};

PlanThresholds thresholds(std::int64_t few, std::int64_t factor, std::int64_t max_id) {
  PlanThresholds t;
  t.few_matches = few;
  t.filter_side_factor = factor;
  t.max_set_id = max_id;
  return t;
}

// Counting through id sets, with its fallbacks, gives what the rows give.
TEST_F(SearchTest, CountPlansAgreeWithTheRows) {
  {
    sqlite::Transaction tx(db.conn());
    for (int i = 0; i < 60; ++i) {
      const char* dir = i % 3 == 0 ? "docs" : i % 3 == 1 ? "docs/cv" : "photos";
      const char* ext = i % 2 ? "pdf" : "txt";
      db.add_file(i % 4 ? a_ : b_, fmt::format("{}/bulk{:02}.{}", dir, i, ext),
                  {i, k2018 + i * 86400, std::nullopt, i % 5 != 0});
    }
    db.add_file(a_, "bulk-root.pdf", {1, 1, std::nullopt, true, true});
    tx.commit();
  }
  const auto t = db.add_tag("T");
  db.tag(t, "folder", folder_ids_["docs"]);
  std::vector<std::pair<std::string, SearchFilesRequest>> requests;
  for (const char* text : {"bulk", "txt", "pdf bulk", "zzz", "Élan", "bu", "Ph", "z"}) {
    auto r = q(text);
    requests.push_back({"bare", r});
    r.include_missing = true;
    requests.push_back({"missing too", r});
    r.include_missing.reset();
    r.extensions = Strings{"pdf", " .TXT "};
    requests.push_back({"extensions", r});
    r.extensions = Strings{"pdf"};
    r.folder_paths = Strings{"docs", "docs/cv"};
    requests.push_back({"extension and nested folders", r});
    r.extensions.reset();
    r.folder_paths = Strings{".", "photos"};
    requests.push_back({"root and a folder", r});
    r.folder_paths.reset();
    r.volume_uuid = "vol-b";
    r.max_size_bytes = 30;
    requests.push_back({"volume and size", r});
    r.volume_uuid.reset();
    r.max_size_bytes.reset();
    r.tag_ids = std::vector<std::int64_t>{t};
    r.include_tagged_folder_descendants = true;
    requests.push_back({"inherited tag", r});
    r.include_tagged_folder_descendants.reset();
    r.modified_after = "2018-06-20T00:00:00Z";
    r.include_system_files = false;
    requests.push_back({"tag, date, no system", r});
    // Filters that pass no file, every file, and one file of a folder.
    auto edge = q(text);
    edge.extensions = Strings{"nothing"};
    requests.push_back({"passes none", edge});
    edge.extensions.reset();
    edge.min_size_bytes = 0;
    edge.include_missing = true;
    requests.push_back({"passes all", edge});
    edge.min_size_bytes.reset();
    edge.include_missing.reset();
    edge.folder_paths = Strings{"."};
    requests.push_back({"root folder: passes all present", edge});
    edge.folder_paths = Strings{"docs/cv"};
    edge.modified_before = "2018-01-03T00:00:00Z";
    requests.push_back({"passes one", edge});
  }
  std::vector<std::int64_t> expected;
  for (const auto& [what, r] : requests) {
    expected.push_back(static_cast<std::int64_t>(run_sorted(r).size()));
    EXPECT_EQ(count(r), expected.back()) << r.query << ": " << what;
  }
  // Full-text matches sampled and the passing files probed one by one; the
  // matches read into a set and the passing ids tested against it, with and
  // without running out; listed matches read; no id set at all.
  auto sampled = [](std::int64_t factor, std::int64_t probe_rows) {
    PlanThresholds custom = thresholds(1, factor, 1 << 28);
    custom.sample_reads = 1;
    custom.sample_points = 3;
    custom.sample_per_point = 1;
    custom.probe_rows = probe_rows;
    return custom;
  };
  // The same, the matches and the passing files read on helper threads
  // together: intersected, too many passing, few matches read as rows.
  auto together = [](PlanThresholds custom, std::int64_t ranges, std::int64_t few) {
    custom.together_matches = 0;
    custom.match_ranges = ranges;
    custom.few_matches = few;
    return custom;
  };
  for (const auto& limits :
       {sampled(1000, 0), sampled(1000, 1000000), sampled(0, 1000000), thresholds(1, 4, 1 << 28),
        thresholds(1, 0, 1 << 28), thresholds(1, 1000, 0), together(sampled(1000, 1000000), 3, 1),
        together(sampled(1000, 1000000), 1, 1), together(sampled(0, 1000000), 3, 1),
        together(sampled(1000, 1000000), 3, 1000)}) {
    ScopedThresholds scope(limits);
    for (std::size_t k = 0; k < requests.size(); ++k) {
      EXPECT_EQ(count(requests[k].second), expected[k])
          << requests[k].second.query << ": " << requests[k].first
          << " factor=" << limits.filter_side_factor << " max id=" << limits.max_set_id
          << " probe rows=" << limits.probe_rows << " sample reads=" << limits.sample_reads
          << " ranges=" << limits.match_ranges << " few=" << limits.few_matches;
    }
  }
}

TEST_F(SearchTest, NoCriteriaIsAnEmptyResult) {
  SearchFilesRequest r;
  r.volume_uuid = "vol-a";
  r.item_types = Strings{"file"};
  r.sort_by = "name";
  r.include_missing = true;
  r.extensions = Strings{" . ", ""};
  r.folder_paths = Strings{"  "};
  r.tag_ids = std::vector<std::int64_t>{0};
  r.modified_after = "  ";
  EXPECT_TRUE(run(r).empty());
  EXPECT_EQ(count(r), 0);
}

// Request values never become SQL text, and long lists need no more variables.
TEST_F(SearchTest, ValuesAreParameters) {
  SearchFilesRequest r = q("'; DROP TABLE files; --");
  r.folder_paths = Strings{"docs') OR 1=1 --"};
  r.volume_uuid = "x' OR '1'='1";
  EXPECT_TRUE(run(r).empty());
  EXPECT_EQ(count(r), 0);
  EXPECT_GT(db.count("SELECT COUNT(*) FROM files"), 0);

  SearchFilesRequest many;
  many.tag_ids = std::vector<std::int64_t>();
  many.extensions = Strings{};
  many.folder_paths = Strings{};
  for (int i = 1; i <= 40000; ++i) {
    many.tag_ids->push_back(i);
    many.extensions->push_back(fmt::format("e{}", i));
    many.folder_paths->push_back(fmt::format("f{}", i));
  }
  many.extensions->push_back("jpg");
  many.folder_paths->push_back("photos");
  const auto t = db.add_tag("many");
  db.tag(t, "file", file_ids_["photos/2019/IMG_0001.jpg"]);
  EXPECT_EQ(run_sorted(many), Strings{"file:photos/2019/IMG_0001.jpg"});
  EXPECT_EQ(count(many), 1);
}

TEST_F(SearchTest, SortKeysAndDirections) {
  bool one_volume = true;
  auto sorted = [&](const char* key, const char* dir) {
    SearchFilesRequest r;
    if (one_volume) {
      r.volume_uuid = std::string("vol-a");
    } else {
      r.item_types = Strings{"folder"};
    }
    r.folder_paths = Strings{"docs"};
    r.limit = 1000;
    r.sort_by = std::string(key);
    if (dir) r.sort_direction = std::string(dir);
    return run(r);
  };
  EXPECT_EQ(sorted("size", "asc"), (Strings{"folder:docs", "folder:docs/cv", "folder:docs/cv/old",
                                            "file:docs/50%_off.txt", "file:docs/50 percent off.txt",
                                            "file:docs/Élan.txt", "file:docs/cv/old/cv_2018.pdf",
                                            "file:docs/cv/CV 2019.pdf", "file:docs/report.docx"}));
  EXPECT_EQ(
      sorted("size", "Asc"),
      (Strings{"file:docs/report.docx", "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf",
               "file:docs/Élan.txt", "file:docs/50 percent off.txt", "file:docs/50%_off.txt",
               "folder:docs", "folder:docs/cv", "folder:docs/cv/old"}));
  EXPECT_EQ(sorted("name", "asc"),
            (Strings{"file:docs/50 percent off.txt", "file:docs/50%_off.txt", "folder:docs/cv",
                     "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf", "folder:docs",
                     "folder:docs/cv/old", "file:docs/report.docx", "file:docs/Élan.txt"}));
  EXPECT_EQ(
      sorted("path", "asc"),
      (Strings{"folder:docs", "file:docs/50 percent off.txt", "file:docs/50%_off.txt",
               "folder:docs/cv", "file:docs/cv/CV 2019.pdf", "folder:docs/cv/old",
               "file:docs/cv/old/cv_2018.pdf", "file:docs/report.docx", "file:docs/Élan.txt"}));
  // Folders' times are their row times (2024), files' their file times.
  EXPECT_EQ(
      sorted("modified", nullptr),
      (Strings{"folder:docs", "folder:docs/cv", "folder:docs/cv/old", "file:docs/report.docx",
               "file:docs/Élan.txt", "file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf",
               "file:docs/50 percent off.txt", "file:docs/50%_off.txt"}));
  EXPECT_EQ(sorted("Size", "desc"), sorted("modified", "desc"));
  // Created: NULL first ascending; equal values by type, then id.
  EXPECT_EQ(
      sorted("created", "asc"),
      (Strings{"file:docs/cv/CV 2019.pdf", "file:docs/cv/old/cv_2018.pdf", "file:docs/Élan.txt",
               "file:docs/50%_off.txt", "file:docs/50 percent off.txt", "file:docs/report.docx",
               "folder:docs", "folder:docs/cv", "folder:docs/cv/old"}));
  one_volume = false;
  EXPECT_EQ(sorted("volume", "asc"),
            (Strings{"folder:docs", "folder:docs/cv", "folder:docs/cv/old", "folder:B:docs"}));
  EXPECT_EQ(sorted("volume", "desc"),
            (Strings{"folder:B:docs", "folder:docs", "folder:docs/cv", "folder:docs/cv/old"}));
}

TEST_F(SearchTest, UnsortedPagesListFilesBeforeFolders) {
  SearchFilesRequest r;
  r.query = "docs";
  r.limit = 1000;
  const auto all = run(r);
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::is_partitioned(all.begin(), all.end(),
                                  [](const std::string& s) { return s.rfind("file:", 0) == 0; }));
  for (const char* sort : {"none", "NONE", "", " "}) {
    r.sort_by = sort;
    EXPECT_EQ(run(r), all) << sort;
  }
}

TEST_F(SearchTest, LimitBounds) {
  {
    sqlite::Transaction tx(db.conn());
    for (int i = 0; i < 1100; ++i) db.add_file(b_, fmt::format("bulk/f{:04}.dat", i));
    tx.commit();
  }
  SearchFilesRequest r;
  r.extensions = Strings{"dat"};
  r.limit = 0;
  EXPECT_EQ(run(r).size(), 1u);
  r.limit = 5000;
  EXPECT_EQ(run(r).size(), 1000u);
  r.limit.reset();
  EXPECT_EQ(run(r).size(), 100u);
  r.offset = 1090;
  r.limit = 20;
  EXPECT_EQ(run(r).size(), 10u);
  EXPECT_EQ(count(r), 1100);
}

// Every match is reachable by paging and the pages agree with the count.
TEST_F(SearchTest, PagesCoverEveryMatchOnce) {
  for (int i = 0; i < 40; ++i) {
    db.add_file(i % 2 ? a_ : b_, fmt::format("docs/page{:02}.txt", i), {i % 7, i % 5});
  }
  std::vector<SearchFilesRequest> requests;
  requests.push_back(q("page"));
  requests.push_back(q("pa"));
  requests.push_back(q("docs"));
  {
    auto r = q("txt");
    r.volume_uuid = "vol-a";
    requests.push_back(r);
    r.max_size_bytes = 3;
    requests.push_back(r);
    r.folder_paths = Strings{"docs"};
    requests.push_back(r);
  }
  for (auto base : requests) {
    for (const char* sort : {"", "name", "size", "modified", "volume"}) {
      base.sort_by = sort;
      base.limit = 1000;
      base.offset.reset();
      const auto everything = run(base);
      const auto expected = count(base);
      EXPECT_EQ(static_cast<std::int64_t>(everything.size()), expected);
      Strings paged;
      for (std::uint32_t offset = 0;; offset += 3) {
        base.limit = 3;
        base.offset = offset;
        const auto page = run(base);
        paged.insert(paged.end(), page.begin(), page.end());
        if (page.size() < 3) break;
      }
      EXPECT_EQ(paged, everything) << base.query << " sort=" << sort;
      EXPECT_EQ(std::set<std::string>(paged.begin(), paged.end()).size(), paged.size());
    }
  }
}

// Pages walked in index order equal the pages of the read-and-sort plan, for
// every indexed key and direction, with ties, missing files and filters.
// Unsorted pages whose filters few matches pass take the ids that pass from
// the indexes; the pages are those of the plain plan.
TEST_F(SearchTest, FilteredPagesAgreeWithThePlainPlan) {
  {
    sqlite::Transaction tx(db.conn());
    for (int i = 0; i < 60; ++i) {
      const char* dir = i % 3 == 0 ? "docs" : i % 3 == 1 ? "docs/cv" : "photos";
      const char* ext = i % 7 ? "txt" : "pdf";
      db.add_file(i % 4 ? a_ : b_, fmt::format("{}/rare{:02}.{}", dir, i, ext),
                  {i, k2018 + i * 86400, std::nullopt, i % 5 != 0});
    }
    tx.commit();
  }
  std::vector<std::pair<std::string, SearchFilesRequest>> requests;
  for (const char* text : {"rare", "txt rare", "zzz", "Ra"}) {
    auto r = q(text);
    r.extensions = Strings{"pdf"};
    requests.push_back({"extension", r});
    r.extensions.reset();
    r.min_size_bytes = 50;
    requests.push_back({"size", r});
    r.min_size_bytes.reset();
    r.modified_after = "2018-02-25T00:00:00Z";
    r.include_missing = true;
    requests.push_back({"date, missing too", r});
    r.modified_after.reset();
    r.include_missing.reset();
    r.folder_paths = Strings{"docs/cv"};
    requests.push_back({"folder", r});
    r.item_types = Strings{"file"};
    requests.push_back({"folder, files only", r});
    r.item_types.reset();
    r.folder_paths.reset();
    r.extensions = Strings{"nothing"};
    requests.push_back({"passes none", r});
    r.extensions.reset();
    r.min_size_bytes = 0;
    requests.push_back({"passes all", r});
    r.min_size_bytes = 59;
    requests.push_back({"passes one", r});
  }
  auto pages = [&](SearchFilesRequest r) {
    Strings out;
    for (std::uint32_t offset = 0; offset < 30; offset += 4) {
      r.limit = 4;
      r.offset = offset;
      const auto page = run(r);
      out.insert(out.end(), page.begin(), page.end());
      out.push_back("|");
    }
    return out;
  };
  for (const auto& [what, r] : requests) {
    const auto expected = pages(r);
    // The id plan taken: the passing files probed one by one, or tested
    // against the matches; given up for too many passing ids, and for too
    // many passing files to read; a prefix's passing files probed.
    // Each also with the matches and the passing files read together.
    for (const auto& [id_list, probe_rows, factor, few, ranges] :
         {std::tuple{200000, 0, 1000, 1, 0}, std::tuple{200000, 1000000, 1000, 1, 0},
          std::tuple{1, 1000000, 1000, 1, 0}, std::tuple{200000, 1000000, 0, 1, 0},
          std::tuple{200000, 0, 1000, 1000, 0}, std::tuple{200000, 1000000, 1000, 1, 3},
          std::tuple{200000, 1000000, 1000, 1, 1}, std::tuple{1, 1000000, 1000, 1, 3},
          std::tuple{200000, 1000000, 0, 1, 3}, std::tuple{200000, 1000000, 1000, 1000, 3}}) {
      PlanThresholds limits;
      if (ranges > 0) limits.together_matches = 0;
      limits.match_ranges = ranges;
      limits.few_matches = few;
      limits.sample_reads = 1;
      limits.sample_points = 3;
      limits.sample_per_point = 1;
      limits.rows_per_match = 0;
      limits.max_id_list = id_list;
      limits.probe_rows = probe_rows;
      limits.filter_side_factor = factor;
      ScopedThresholds scope(limits);
      EXPECT_EQ(pages(r), expected)
          << r.query << ": " << what << " id list " << id_list << " probe rows " << probe_rows
          << " factor " << factor << " few " << few << " ranges " << ranges;
    }
  }
}

// Thresholds under which a small catalog's full-text matches and the files
// that pass its filters are read on helper threads together, in `ranges`
// ranges of the id range.
PlanThresholds read_together(std::int64_t ranges) {
  PlanThresholds limits;
  limits.few_matches = 1;
  limits.sample_reads = 1;
  limits.sample_points = 3;
  limits.sample_per_point = 1;
  limits.rows_per_match = 0;
  limits.probe_rows = 1000000;  // never probe the passing files one by one
  limits.together_matches = 0;
  limits.match_ranges = ranges;
  return limits;
}

// Counts the runs that read on helper threads while it lives.
class CountedRuns {
 public:
  CountedRuns() {
    helpers_began_hook() = [this] { ++runs_; };
  }
  ~CountedRuns() { helpers_began_hook() = nullptr; }
  int runs() const { return runs_; }

 private:
  int runs_ = 0;
};

// Matches and passing files read together give the plain plan's pages (in
// every sort order) and counts, whether no, one, some, most or every match
// passes, with several extensions and with the other filters.
TEST_F(SearchTest, MatchesAndPassingReadTogetherAgreeWithThePlainPlan) {
  {
    sqlite::Transaction tx(db.conn());
    // Enough ids that the ranges' bounds fall on matches.
    for (int i = 0; i < 150; ++i) {
      const char* dir = i % 3 == 0 ? "docs" : i % 3 == 1 ? "docs/cv" : "photos";
      const char* ext = i % 10 == 0 ? "JPG" : i % 4 == 0 ? "pdf" : "txt";
      db.add_file(i % 4 ? a_ : b_, fmt::format("{}/mix{:03}.{}", dir, i, ext),
                  {i % 50, k2018 + (i % 40) * 86400, std::nullopt, i % 7 != 0});
    }
    tx.commit();
  }
  std::vector<std::pair<std::string, SearchFilesRequest>> requests;
  for (const char* text : {"mix", "mix txt"}) {
    auto r = q(text);
    requests.push_back({"no filter", r});
    r.extensions = Strings{"nothing"};
    requests.push_back({"passes none", r});
    r.extensions = Strings{"jpg"};
    requests.push_back({"passes some", r});
    r.extensions = Strings{"txt"};
    requests.push_back({"passes most", r});
    r.extensions = Strings{"pdf", " .JPG "};
    requests.push_back({"two extensions", r});
    r.min_size_bytes = 20;
    requests.push_back({"extensions and size", r});
    r.min_size_bytes.reset();
    r.modified_before = "2018-06-20T00:00:00Z";
    requests.push_back({"extensions and date", r});
    r.modified_before.reset();
    r.folder_paths = Strings{"docs"};
    requests.push_back({"extensions and folder", r});
    r.folder_paths.reset();
    r.volume_uuid = "vol-b";
    requests.push_back({"extensions and volume", r});
    r.volume_uuid.reset();
    r.include_missing = true;
    requests.push_back({"extensions, missing too", r});
    r.extensions.reset();
    requests.push_back({"passes all", r});
    r.include_missing.reset();
    r.max_size_bytes = 0;
    requests.push_back({"passes one", r});
  }
  auto pages = [&](SearchFilesRequest r) {
    Strings out;
    for (std::uint32_t offset = 0; offset < 160; offset += 40) {
      r.limit = 40;
      r.offset = offset;
      const auto page = run(r);
      out.insert(out.end(), page.begin(), page.end());
      out.push_back("|");
    }
    out.push_back(std::to_string(count(r)));
    return out;
  };
  for (auto [what, r] : requests) {
    for (const char* sort : {"", "name", "size", "modified"}) {
      r.sort_by = sort;
      const auto expected = pages(r);
      for (const std::int64_t ranges : {1, 2, 3}) {
        ScopedThresholds scope(read_together(ranges));
        EXPECT_EQ(pages(r), expected)
            << r.query << ": " << what << " sort " << sort << " ranges " << ranges;
      }
    }
  }
  // The plan is taken when files pass and none matches (helpers exist on
  // every machine but a single core).
  CountedRuns counted;
  ScopedThresholds scope(read_together(3));
  const auto& [what, none_match] = requests[14];
  ASSERT_EQ(what, "passes some");
  EXPECT_EQ(count(none_match), 0);
  EXPECT_EQ(run(none_match), Strings{});
  if (helper_threads() > 0) {
    EXPECT_EQ(counted.runs(), 2);
  }
}

// A commit that lands while the helpers begin their snapshots: the search
// reads again on the newest commit instead of joining two catalogs.
TEST_F(SearchTest, ReadsTogetherFollowACommitBetweenSnapshots) {
  if (helper_threads() == 0) GTEST_SKIP() << "no helper threads on one core";
  for (int i = 0; i < 40; ++i) db.add_file(a_, fmt::format("docs/late{:02}.txt", i), {i, 100});
  auto r = q("late");
  r.extensions = Strings{"pdf"};
  int commits = 0;
  helpers_began_hook() = [&] {
    if (commits++ == 0) db.add_file(a_, "docs/late-new.pdf", {1, 100});
  };
  std::int64_t counted = 0;
  Strings listed;
  {
    ScopedThresholds scope(read_together(3));
    counted = count(r);
    listed = run(r);
  }
  helpers_began_hook() = nullptr;
  EXPECT_EQ(commits, 2);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(listed, Strings{"file:docs/late-new.pdf"});
  EXPECT_EQ(count(r), 1);
}

TEST_F(SearchTest, WalkedSortedPagesAgreeWithSortedReads) {
  {
    sqlite::Transaction tx(db.conn());
    for (int i = 0; i < 48; ++i) {
      const std::optional<std::int64_t> time =
          i % 6 == 0 ? std::nullopt : std::optional<std::int64_t>(i % 5);
      db.add_file(
          i % 2 ? a_ : b_,
          fmt::format("{}/walk{:02}{}", i % 3 ? "docs" : "photos", i, i % 4 ? ".txt" : ".pdf"),
          {i % 4, time, i % 7 ? time : std::optional<std::int64_t>(9), i % 9 != 0});
    }
    // Names equal but for the case of their letters: one sort value.
    db.add_file(a_, "photos/WALK07.TXT", {1, 3});
    db.add_file(b_, "docs/Walk07.txt", {2, 3});
    db.add_file(a_, "photos/walk_Z.txt", {3, 3});
    tx.commit();
  }
  db.add_folder(a_, "walkers");
  std::vector<SearchFilesRequest> requests;
  for (const char* text : {"walk", "wa", "txt walk", "zzz"}) {
    auto r = q(text);
    requests.push_back(r);
    r.item_types = Strings{"file"};
    requests.push_back(r);
    r.include_missing = true;
    requests.push_back(r);
    r.item_types.reset();
    r.volume_uuid = "vol-a";
    r.extensions = Strings{"txt"};
    requests.push_back(r);
    r.volume_uuid.reset();
    r.extensions.reset();
    r.folder_paths = Strings{"docs"};
    requests.push_back(r);
  }
  auto pages = [&](SearchFilesRequest r) {
    Strings out;
    for (std::uint32_t offset = 0; offset < 60; offset += 7) {
      r.limit = 7;
      r.offset = offset;
      const auto page = run(r);
      out.insert(out.end(), page.begin(), page.end());
      out.push_back("|");
    }
    r.limit = 1000;
    r.offset.reset();
    const auto all = run(r);
    out.insert(out.end(), all.begin(), all.end());
    return out;
  };
  for (auto r : requests) {
    for (const char* sort : {"modified", "created", "size", "name"}) {
      for (const char* dir : {"asc", "desc"}) {
        r.sort_by = sort;
        r.sort_direction = dir;
        const auto expected = pages(r);
        // Walks taken (probing the full-text index, or testing an id set),
        // walks given up for the listed ids, and for matching again.
        for (const auto& [walk_rows, id_list] :
             {std::pair{1000000, 200000}, std::pair{20, 200000}, std::pair{20, 0}}) {
          PlanThresholds limits;
          limits.few_matches = 1;  // full-text matches are sampled and probed
          limits.sample_reads = 1;
          limits.walk_cost_factor = 0;
          limits.max_walk_rows = walk_rows;
          limits.max_id_list = id_list;
          ScopedThresholds scope(limits);
          EXPECT_EQ(pages(r), expected) << r.query << " " << sort << " " << dir << " walk rows "
                                        << walk_rows << " id list " << id_list;
        }
      }
    }
  }
}

// The index-driven shapes give what plain table scans give.
TEST_F(SearchTest, MatchesAgreeWithPlainScans) {
  const char* names[] = {"Summer Holiday.JPG",
                         "summary.pdf",
                         "sum.txt",
                         "Ab.txt",
                         "aB.md",
                         "abacus",
                         "ABC",
                         "a",
                         "b",
                         "Zürich.png",
                         "zurich-2.png",
                         "_x.txt",
                         "%y.txt",
                         "a_b",
                         "a%b",
                         "x",
                         "résumé final.docx",
                         "resume.doc"};
  int i = 0;
  for (const char* name : names) db.add_file(i++ % 2 ? a_ : b_, fmt::format("mix/{}", name));
  db.conn().execute("UPDATE files SET normalized_name = 'ABX' WHERE name = 'ABC'");
  const char* queries[] = {"sum",     "Sum",     "ab",  "AB", "a",    "z",      "zur",
                           "zü",      "_",       "%",   "a_", "a%",   "resume", "RÉSUMÉ",
                           "res fin", "mer hol", "png", "x",  "2019", "ü"};
  auto reference = [&](const SearchFilesRequest& r) {
    auto conn = db::open_catalog_connection(db.catalog());
    auto c = derive_criteria(conn, r);
    std::string sql = "SELECT 'file:' || relative_path FROM files WHERE is_present = 1 AND ";
    std::vector<std::string> params;
    if (c.file_mode == NameMode::kFullText) {
      const auto terms = split_terms(c.normalized_query);
      for (std::size_t k = 0; k < terms.size(); ++k) {
        sql += k ? " AND " : "";
        sql += "instr(LOWER(normalized_name), ?) > 0";
        params.push_back(terms[k]);
      }
    } else {
      sql += c.file_mode == NameMode::kPrefix ? "substr(LOWER(normalized_name), 1, length(?)) = ?"
                                              : "instr(LOWER(normalized_name), ?) > 0";
      params.push_back(c.normalized_query);
      if (c.file_mode == NameMode::kPrefix) params.push_back(c.normalized_query);
    }
    auto stmt = conn.prepare(sql);
    for (std::size_t k = 0; k < params.size(); ++k) stmt.bind(static_cast<int>(k + 1), params[k]);
    Strings out;
    while (stmt.step()) out.push_back(stmt.get_text(0));
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const auto& flags : {"1", "0"}) {
    db.set_flag("name_fts_ready", flags);
    for (const char* text : queries) {
      auto r = q(text);
      r.item_types = Strings{"file"};
      Strings got = run_sorted(r);
      for (auto& s : got) {
        if (s.rfind("file:B:", 0) == 0) s.erase(5, 2);
      }
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, reference(r)) << text << " fts=" << flags;
      EXPECT_EQ(count(r), static_cast<std::int64_t>(got.size())) << text;
    }
  }
}

TEST_F(SearchTest, ItemFieldsAndJson) {
  SearchFilesRequest r = q("cv-beta");
  r.item_types = Strings{"file"};
  auto items = db_search_files(db.catalog(), r);
  ASSERT_EQ(items.size(), 1u);
  const auto j = to_json(items[0]);
  EXPECT_EQ(j.dump(),
            fmt::format("{{\"id\":{},\"itemType\":\"file\",\"volumeUuid\":\"vol-b\","
                        "\"volumeName\":\"Beta\",\"volumeLabel\":\"Backup\","
                        "\"volumeStatus\":\"mounted\",\"volumeRootPath\":\"/mnt/vol-b\","
                        "\"relativePath\":\"docs/cv-beta.pdf\",\"folderRelativePath\":\"docs\","
                        "\"name\":\"cv-beta.pdf\",\"extension\":\"pdf\",\"sizeBytes\":200,"
                        "\"createdAt\":null,\"modifiedAt\":{},\"isPresent\":true}}",
                        file_ids_["B:docs/cv-beta.pdf"], k2020));
  r = q("orphan");
  EXPECT_EQ(db_search_files(db.catalog(), r).at(0).folder_relative_path, ".");
  r = q("Alpha");
  r.item_types = Strings{"folder"};
  items = db_search_files(db.catalog(), r);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].relative_path, ".");
  EXPECT_EQ(items[0].folder_relative_path, ".");
  EXPECT_EQ(items[0].volume_label, std::nullopt);
  EXPECT_EQ(items[0].created_at, 1704067200);
  EXPECT_EQ(items[0].modified_at, 1704153600);
  EXPECT_EQ(items[0].extension, "");
  EXPECT_TRUE(to_json(items[0])["volumeLabel"].is_null());
}

}  // namespace
}  // namespace velmor::search

namespace velmor::search {
namespace {

// A thread's kept connection sees later commits and a catalog file replaced
// at the same path.
TEST(SearchConnection, FollowsCommitsAndAReplacedFile) {
  testing::TempDir dir;
  const auto path = dir / "velmor.sqlite3";
  SearchFilesRequest r;
  r.query = "report";
  {
    auto catalog = db::open_catalog(path);
    auto conn = db::open_catalog_connection(catalog);
    conn.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES ('v', 'v', 'V', 'ext4', '/m', '/m', 't', 't')");
    EXPECT_EQ(db_count_search_files(catalog, r), 0);
    conn.execute(
        "INSERT INTO files (volume_id, relative_path, name, normalized_name, created_at, "
        "updated_at) VALUES (1, 'report.txt', 'report.txt', 'report.txt', 't', 't')");
    EXPECT_EQ(db_count_search_files(catalog, r), 1);
    EXPECT_EQ(db_search_files(catalog, r).size(), 1u);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
  auto fresh = db::open_catalog(path);
  EXPECT_EQ(db_count_search_files(fresh, r), 0);
  EXPECT_TRUE(db_search_files(fresh, r).empty());
}

}  // namespace
}  // namespace velmor::search
