/*
 * Refuses a search text by throwing on the first bound it breaks: NUL, then length, then words.
 * Splitting comes last, so it only sees texts already within the length bound.
 */
#include "commands/search_bounds.h"

#include <fmt/format.h>

#include "search/criteria.h"
#include "search/search_query.h"
#include "util/error.h"

namespace velmor::commands {

// A UTF-8 character takes at most 4 bytes, so over 4000 bytes means over 1000 characters; 1000
// two-byte characters make 2000 bytes and pass.
void check_search_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    throw Error("Search text cannot contain a NUL character");
  // Counted on the bytes first: a huge text is refused without reading it whole.
  if (text.size() > 4 * kMaxSearchCharacters ||
      search::code_point_count(text) > kMaxSearchCharacters) {
    throw Error(fmt::format("Search text is too long ({} characters; at most {})",
                            search::code_point_count(text), kMaxSearchCharacters));
  }
  const std::size_t words = search::split_terms(text).size();
  if (words > kMaxSearchWords) {
    throw Error(
        fmt::format("Search text has too many words ({}; at most {})", words, kMaxSearchWords));
  }
}

}  // namespace velmor::commands
