/*
 * Checks the clean-up rules by comparing stored definitions with expected ones. Most tests feed a
 * table of cases through Input, which leaves every criterion but the name absent, so a failing
 * case points at the rule under test. Lists are compared as exact JSON text, which settles order,
 * duplicates, escapes and spacing in one comparison. Nothing here opens a catalog, as the
 * functions are pure.
 */
#include "organize/smart_folder_criteria.h"

#include <gtest/gtest.h>

#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::message_of;
using StrList = std::vector<std::string>;
using IdList = std::vector<std::int64_t>;

// The criteria with every optional input absent; tests set what they vary.
struct Input : CreateSmartFolderRequest {
  // The name is filled in because a blank one would throw before any other criterion is looked at.
  Input() { name = "Photos"; }
  SmartFolderDefinition run() const { return normalize_smart_folder_input(*this); }
};

TEST(SmartFolderCriteriaTest, BlankNameIsTheOnlyRefusal) {
  Input in;
  // The name includes an ideographic space, so the check has to trim by Unicode rules. The unfit
  // values set below would be replaced without an error and must not change the message.
  in.name = " \t\u3000";
  in.tag_ids = IdList{-1};
  in.sort_by = "bogus";
  in.min_size_bytes = -4;
  EXPECT_EQ(message_of([&] { in.run(); }), "Smart Folder name is required");
  in.name = "";
  EXPECT_EQ(message_of([&] { in.run(); }), "Smart Folder name is required");
}

TEST(SmartFolderCriteriaTest, DefaultsOfAnEmptyDefinition) {
  SmartFolderDefinition d = Input{}.run();
  EXPECT_EQ(d.name, "Photos");
  EXPECT_EQ(d.color, std::nullopt);
  EXPECT_EQ(d.query, "");
  EXPECT_EQ(d.volume_uuid, std::nullopt);
  EXPECT_EQ(d.tag_ids_json, "[]");
  EXPECT_EQ(d.extensions_json, "[]");
  EXPECT_EQ(d.item_types_json, R"(["file","folder"])");
  EXPECT_EQ(d.folder_paths_json, "[]");
  EXPECT_EQ(d.sort_by, "modified");
  EXPECT_EQ(d.sort_direction, "desc");
  EXPECT_EQ(d.min_size_bytes, std::nullopt);
  EXPECT_EQ(d.modified_within_amount, std::nullopt);
  EXPECT_EQ(d.modified_within_unit, std::nullopt);
  EXPECT_FALSE(d.include_missing);
  EXPECT_FALSE(d.include_tagged_folder_descendants);
}

TEST(SmartFolderCriteriaTest, TagIds) {
  struct Case {
    std::optional<IdList> ids;
    std::string json;
  };
  // In the first row 0 and -1 are dropped and the second 3 is merged. The largest id must keep all
  // 19 digits, which a detour through a double would round.
  const Case cases[] = {
      {IdList{3, 0, -1, 3, 2}, "[2,3]"},
      {std::nullopt, "[]"},
      {IdList{}, "[]"},
      {IdList{0, -7}, "[]"},
      {IdList{INT64_MAX, 1}, "[1,9223372036854775807]"},
  };
  for (const auto& c : cases) {
    Input in;
    in.tag_ids = c.ids;
    EXPECT_EQ(in.run().tag_ids_json, c.json);
  }
}

TEST(SmartFolderCriteriaTest, Extensions) {
  struct Case {
    std::optional<StrList> given;
    std::string json;
  };
  // In the first row " .JPG" and "jpg" merge into one, "" and "." vanish, and the rest is sorted,
  // which moves "tar.gz" before "txt". The row with a quote and a backslash checks that both are
  // escaped in the JSON.
  const Case cases[] = {
      {StrList{" .JPG", "jpg", "..txt", "", ".", "Tar.GZ"}, R"(["jpg","tar.gz","txt"])"},
      {StrList{"..", "  ", ".\u00a0Raw"}, "[\"\u00a0raw\"]"},  // space after the dots stays
      {StrList{"\u00c9XT", "\u00e9xt"}, "[\"\u00c9xt\",\"\u00e9xt\"]"},  // only A to Z fold
      {StrList{"b", "B", "a"}, R"(["a","b"])"},
      {StrList{"a\"b", "c\\d"}, R"(["a\"b","c\\d"])"},
      {std::nullopt, "[]"},
  };
  for (const auto& c : cases) {
    Input in;
    in.extensions = c.given;
    EXPECT_EQ(in.run().extensions_json, c.json);
  }
  // The helper alone keeps the input order; sorting and merging belong to the full normalisation.
  // The space after the dot stays, and "..." is dropped.
  EXPECT_EQ(normalize_smart_folder_extensions({". jpg", "..Tar.Gz", "..."}),
            (StrList{" jpg", "tar.gz"}));
  // Trims to a single dot, after which nothing is left.
  EXPECT_EQ(normalize_extension_entry(" . "), std::nullopt);
}

TEST(SmartFolderCriteriaTest, ItemTypes) {
  struct Case {
    std::optional<StrList> given;
    std::string json;
  };
  // An unknown word beside "file" is ignored, but alone it leaves no type and so gives both.
  // "files" shows that a word must match whole.
  const Case cases[] = {
      {StrList{"FOLDER"}, R"(["folder"])"},
      {StrList{"folder", "file"}, R"(["file","folder"])"},
      {StrList{" File ", "file", "disk"}, R"(["file"])"},
      {StrList{"disk"}, R"(["file","folder"])"},
      {StrList{"files"}, R"(["file","folder"])"},
      {StrList{}, R"(["file","folder"])"},
      {std::nullopt, R"(["file","folder"])"},
  };
  for (const auto& c : cases) {
    Input in;
    in.item_types = c.given;
    EXPECT_EQ(in.run().item_types_json, c.json);
  }
}

TEST(SmartFolderCriteriaTest, SortKeysAndDirections) {
  struct Case {
    std::optional<std::string> given;
    std::string stored;
  };
  // Outer white space is forgiven, letter case is not: "Size" ends as the fallback just like an
  // unknown key.
  const Case keys[] = {
      {" size ", "size"},   {"name", "name"},        {"path", "path"}, {"volume", "volume"},
      {"Size", "modified"}, {"created", "modified"}, {"", "modified"}, {std::nullopt, "modified"},
  };
  for (const auto& c : keys) {
    Input in;
    in.sort_by = c.given;
    EXPECT_EQ(in.run().sort_by, c.stored) << c.given.value_or("(absent)");
  }
  // "ASC" and "ascending" both give "desc", since only the exact lower-case word is accepted after
  // trimming.
  const Case directions[] = {
      {"asc", "asc"},        {"\tasc ", "asc"},      {"ASC", "desc"},
      {"ascending", "desc"}, {std::nullopt, "desc"},
  };
  for (const auto& c : directions) {
    Input in;
    in.sort_direction = c.given;
    EXPECT_EQ(in.run().sort_direction, c.stored);
  }
}

TEST(SmartFolderCriteriaTest, AmountsAndUnitsAreNormalisedApart) {
  struct Case {
    std::optional<std::int64_t> amount;
    std::optional<std::string> unit;
    std::optional<std::int64_t> stored_amount;
    std::optional<std::string> stored_unit;
  };
  // Each half keeps its own result: 0 with "weeks" stores a unit without an amount, and 1 with
  // "fortnight" an amount without a unit. The singular "day" is not a known unit.
  const Case cases[] = {
      {3, "Days", 3, "days"},
      {3, std::nullopt, 3, std::nullopt},
      {0, "weeks", std::nullopt, "weeks"},
      {-5, " HOURS ", std::nullopt, "hours"},
      {1, "fortnight", 1, std::nullopt},
      {2, "  ", 2, std::nullopt},
      {2, "day", 2, std::nullopt},
      {std::nullopt, "Months", std::nullopt, "months"},
      {std::nullopt, "YEARS", std::nullopt, "years"},
      {4, "WEE\u212aS", 4, "weeks"},  // the Kelvin sign lower-cases to k
  };
  for (const auto& c : cases) {
    Input in;
    in.modified_within_amount = c.amount;
    in.modified_within_unit = c.unit;
    auto d = in.run();
    EXPECT_EQ(d.modified_within_amount, c.stored_amount);
    EXPECT_EQ(d.modified_within_unit, c.stored_unit);
  }
}

TEST(SmartFolderCriteriaTest, SizeBoundsKeepZeroAndAreNotCompared) {
  struct Case {
    std::optional<std::int64_t> min, max, stored_min, stored_max;
  };
  // A bound of 0 must survive, while -1 and -3 become absent. The row with 500 and 100 shows that
  // a minimum above the maximum is neither swapped nor refused.
  const Case cases[] = {
      {0, 0, 0, 0},
      {-1, 10, std::nullopt, 10},
      {500, 100, 500, 100},
      {std::nullopt, -3, std::nullopt, std::nullopt},
      {INT64_MAX, std::nullopt, INT64_MAX, std::nullopt},
  };
  for (const auto& c : cases) {
    Input in;
    in.min_size_bytes = c.min;
    in.max_size_bytes = c.max;
    auto d = in.run();
    EXPECT_EQ(d.min_size_bytes, c.stored_min);
    EXPECT_EQ(d.max_size_bytes, c.stored_max);
  }
}

TEST(SmartFolderCriteriaTest, TextsAreTrimmedAndBlankOnesBecomeAbsent) {
  Input in;
  in.name = "  Holiday\u00a0";
  in.color = "   ";
  in.query = "  beach ";
  in.volume_uuid = " \t";
  in.modified_after = " 2024-01-01 ";
  // The date bounds are only trimmed, not parsed, so any text that is not blank is kept.
  in.modified_before = "not a date";
  in.include_missing = true;
  in.include_tagged_folder_descendants = true;
  auto d = in.run();
  EXPECT_EQ(d.name, "Holiday");
  EXPECT_EQ(d.color, std::nullopt);
  EXPECT_EQ(d.query, "beach");
  EXPECT_EQ(d.volume_uuid, std::nullopt);
  EXPECT_EQ(d.modified_after, "2024-01-01");
  EXPECT_EQ(d.modified_before, "not a date");
  EXPECT_TRUE(d.include_missing);
  EXPECT_TRUE(d.include_tagged_folder_descendants);

  // The same request is changed and run again. A blank query becomes an empty text, whereas the
  // blank colour and volume above became absent.
  in.query = "   ";
  in.volume_uuid = " abc ";
  in.color = "#fff ";
  d = in.run();
  EXPECT_EQ(d.query, "");
  EXPECT_EQ(d.volume_uuid, "abc");
  EXPECT_EQ(d.color, "#fff");
}

TEST(SmartFolderCriteriaTest, FolderPaths) {
  Input in;
  // " /a/b/ " and "a/b" merge into "a/b", and backslashes turn into slashes. Of "/", "" and "." a
  // single "." remains, while the doubled slash inside "Photos//2024" is kept. The order is by
  // bytes: capitals come before small letters, and the accented name comes last.
  in.folder_paths =
      StrList{" /a/b/ ", "\\x\\y", "/", "", ".", "a/b", "Photos//2024", "\u00e9t\u00e9"};
  EXPECT_EQ(in.run().folder_paths_json,
            "[\".\",\"Photos//2024\",\"a/b\",\"x/y\",\"\u00e9t\u00e9\"]");
}

TEST(SmartFolderCriteriaTest, JsonEscapesControlCharactersCompactly) {
  Input in;
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01d" would
  // be one character. The length of 15 must match the characters listed, as a larger one would
  // read past the text.
  in.folder_paths =
      StrList{std::string("a\tb\nc\x01"
                          "d\x1f"
                          "e\bf\fg\rh",
                          15)};
  // Tab, newline, backspace, form feed and carriage return take their short escapes; the other two
  // control characters take four hex digits in lower case.
  EXPECT_EQ(in.run().folder_paths_json, R"(["a\tb\nc\u0001d\u001fe\bf\fg\rh"])");
}

}  // namespace
}  // namespace velmor::organize
