// The bounds of a search text at the command boundary: every search, count
// and folder-listing filter does work that grows with the text's length and
// its number of words, so texts beyond them are refused with a clear error
// before any query runs. Pure; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmor::commands {

// Longer than any file name a user could paste (255 UTF-16 units on the
// file systems catalogued) with room for several words.
inline constexpr std::size_t kMaxSearchCharacters = 1000;
inline constexpr std::size_t kMaxSearchWords = 32;

// Throws "Search text is too long ({n} characters; at most 1000)", "Search
// text has too many words ({n}; at most 32)" or "Search text cannot contain a
// NUL character".
void check_search_text(std::string_view text);

}  // namespace velmor::commands
