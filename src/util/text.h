// Text helpers of the catalog: trimming with the Unicode White_Space property,
// case folding (ASCII-only or full Unicode) and the normalised ASCII form of
// names that file-name search compares. Pure functions; any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::util {

// `text` without the White_Space characters (U+0020, U+00A0, U+3000, U+2028,
// ...) at either end. Bytes that are not valid UTF-8 are never trimmed.
std::string trim_unicode(std::string_view text);

// The trimmed text, or absent when the text is absent or trims to nothing.
std::optional<std::string> trim_to_optional(const std::optional<std::string>& text);

// Folds only A to Z; every other byte stays as it is.
std::string ascii_lower(std::string_view text);
bool ascii_equals_ignore_case(std::string_view a, std::string_view b);

// Full Unicode lower-casing (root locale). Invalid UTF-8 becomes U+FFFD.
std::string unicode_lower(std::string_view text);

// The search form of a name: composed (NFC), each character transliterated to
// ASCII by a fixed table ("[?]" for one without an entry, and for each
// ill-formed UTF-8 sequence), then A to Z lower-cased. ASCII input is only
// lower-cased. Changing the table means recomputing every stored normalised name.
std::string normalize_name(std::string_view name);

// A folder path argument as the catalog stores it: trimmed, every trailing "/"
// removed; absent when that leaves the root folder ("" or ".").
std::optional<std::string> folder_path_below_root(std::string_view path);

}  // namespace velmor::util
