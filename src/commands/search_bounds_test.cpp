/*
 * Sends texts on and just past each bound through five commands that take a query, and checks that
 * they all give the same answer. Accepted texts are also stored as smart folders, so the final
 * queries on the table show that refused ones left nothing behind.
 */
#include "commands/search_bounds.h"

#include <gtest/gtest.h>

#include "testing/test_dispatch.h"

namespace velmor::commands {
namespace {

// Gives 4n - 1 characters for n above 0. words(250) is thus 999 characters, inside the length
// bound, and can fail only on its word count.
std::string words(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += (i ? " " : "") + std::string("abc");
  return out;
}

TEST(SearchBounds, EverySearchTextIsBoundedAtTheCommands) {
  TestDispatch t;
  // list_folder_contents needs an existing volume to answer the accepted texts.
  t.fixture.add_volume("v1");
  struct Case {
    std::string text;
    std::string error;  // empty: answered
  };
  // One character in two bytes: a thousand of them must pass, which a limit counted in bytes would
  // refuse.
  const std::string e_acute = "\xc3\xa9";
  std::string thousand_wide;
  for (int i = 0; i < 1000; ++i) thousand_wide += e_acute;
  // The NUL case passes its length explicitly, since a string built from the pointer alone would
  // end at "ab".
  const std::vector<Case> cases = {
      {std::string(1000, 'a'), ""},
      {thousand_wide, ""},
      {std::string(1001, 'a'), "Search text is too long (1001 characters; at most 1000)"},
      {thousand_wide + e_acute, "Search text is too long (1001 characters; at most 1000)"},
      {std::string(10 * 1024 * 1024, 'a'),
       "Search text is too long (10485760 characters; at most 1000)"},
      {words(32), ""},
      {words(33), "Search text has too many words (33; at most 32)"},
      {words(250), "Search text has too many words (250; at most 32)"},
      {std::string("ab\0cd", 5), "Search text cannot contain a NUL character"},
  };
  // A smart folder's query is run by the search: it is bounded when stored.
  const auto stored = t.call_json("create_smart_folder", {{"request", {{"name", "Kept"}}}});
  ASSERT_TRUE(stored && stored->ok);
  const std::int64_t kept_id = nlohmann::json::parse(stored->text())["id"];
  int created = 0;
  for (const auto& c : cases) {
    // The counter gives every created folder a new name, and it advances for refused texts too.
    const std::vector<std::pair<const char*, nlohmann::json>> calls = {
        {"create_smart_folder",
         {{"request", {{"name", "new " + std::to_string(++created)}, {"query", c.text}}}}},
        {"update_smart_folder",
         {{"request", {{"id", kept_id}, {"name", "Kept"}, {"query", c.text}}}}},
        {"search_files", {{"request", {{"query", c.text}}}}},
        {"count_search_files", {{"request", {{"query", c.text}}}}},
        {"list_folder_contents",
         {{"volumeUuid", "v1"}, {"folderRelativePath", "."}, {"query", c.text}}},
    };
    for (const auto& [command, args] : calls) {
      auto a = t.call_json(command, args);
      ASSERT_TRUE(a);
      if (c.error.empty()) {
        // Only the first 20 bytes are printed, as one case is 10 MiB long.
        EXPECT_TRUE(a->ok) << command << " " << c.text.substr(0, 20) << ": " << a->text();
      } else {
        EXPECT_FALSE(a->ok) << command << " " << c.text.substr(0, 20);
        EXPECT_EQ(a->value, c.error) << command;
      }
    }
  }
  // Only the accepted texts were stored.
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM smart_folders"), 4);
  // LENGTH counts characters, so the text of 1000 two-byte characters measures 1000. The four rows
  // above are "Kept" plus one for each of the three accepted cases.
  EXPECT_EQ(t.fixture.count("SELECT MAX(LENGTH(query)) FROM smart_folders"), 1000);
}

}  // namespace
}  // namespace velmor::commands
