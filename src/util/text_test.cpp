/*
 * Pins down the text helpers with tables of literal cases and with sweeps over code points. The
 * tables fix exact results, including those for ill-formed UTF-8, which trimming must leave alone
 * but normalising must turn into markers. The sweeps check what has to hold whatever the
 * transliteration table says: normalised names are printable, already lower-cased, and the same
 * for composed and decomposed spellings.
 */
#include "util/text.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>

namespace velmor::util {
namespace {

// Encodes through ICU, so the input does not depend on the helpers under test. The sweeps skip
// surrogates before calling it, as those have no UTF-8 form.
std::string utf8(char32_t cp) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(cp)).toUTF8String(out);
  return out;
}

// Accepts 0x20 to 0x7e, so control characters and DEL fail along with the bytes of multi-byte
// characters. An empty string passes; a test that needs some output must check for that
// separately.
bool is_printable_ascii(const std::string& s) {
  for (unsigned char ch : s) {
    if (ch < 0x20 || ch > 0x7e) return false;
  }
  return true;
}

TEST(TrimUnicode, RemovesWhiteSpaceOnlyAtTheEnds) {
  struct Case {
    std::string in;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  a b  ", "a b"},
      {"\t\n\v\f\r name \r\n", "name"},
      {"\u3000Foto\u3000", "Foto"},
      {"\u00a0x\u00a0", "x"},
      {"\u2028x\u2029", "x"},
      {"\u0085\u1680\u202f\u205fx\u2000\u200a", "x"},
      {"a\u3000b", "a\u3000b"},
      // Not White_Space: zero-width space, byte-order mark, Mongolian vowel separator.
      {"\u200bx\u200b", "\u200bx\u200b"},
      {"\ufeffx", "\ufeffx"},
      {"\u180ex", "\u180ex"},
      // Broken UTF-8 is kept; the blanks around it still go.
      {" \xff \xe2\x80 ", "\xff \xe2\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_unicode(c.in), c.expected) << c.in;
  }
}

TEST(TrimUnicode, EveryWhiteSpaceCodePointIsTrimmed) {
  // The 25 code points with the White_Space property, written out by hand because trim_unicode
  // itself asks ICU for that property.
  const char32_t white_space[] = {0x09,   0x0a,   0x0b,   0x0c,   0x0d,   0x20,   0x85,
                                  0xa0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                  0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028,
                                  0x2029, 0x202f, 0x205f, 0x3000};
  for (char32_t cp : white_space) {
    EXPECT_EQ(trim_unicode(utf8(cp) + "x" + utf8(cp)), "x")
        << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(TrimToOptional, EmptyAfterTrimmingBecomesAbsent) {
  EXPECT_EQ(trim_to_optional(std::nullopt), std::nullopt);
  EXPECT_EQ(trim_to_optional(std::string()), std::nullopt);
  EXPECT_EQ(trim_to_optional(std::string(" \u3000\u00a0 ")), std::nullopt);
  EXPECT_EQ(trim_to_optional(std::string(" Backup ")), "Backup");
}

TEST(AsciiFolding, FoldsOnlyAToZ) {
  EXPECT_EQ(ascii_lower("FILE.TXT"), "file.txt");
  // É and İ lie outside A to Z, so their bytes must come through unchanged.
  EXPECT_EQ(ascii_lower("\u00c9LAN \u0130"), "\u00c9lan \u0130");
  // These are the neighbours of the letter ranges: @ is 0x40, just below A, and a range one too
  // wide would add 32 and turn it into a backquote.
  EXPECT_EQ(ascii_lower("@[`{"), "@[`{");

  EXPECT_TRUE(ascii_equals_ignore_case("Folder", "fOLDER"));
  EXPECT_TRUE(ascii_equals_ignore_case("", ""));
  EXPECT_FALSE(ascii_equals_ignore_case("file", "files"));
  EXPECT_FALSE(ascii_equals_ignore_case("\u00c4", "\u00e4"));
  EXPECT_FALSE(ascii_equals_ignore_case("k", "\u212a"));  // Kelvin sign
  EXPECT_FALSE(ascii_equals_ignore_case("@", "`"));
}

TEST(UnicodeLower, FoldsEveryScript) {
  EXPECT_EQ(unicode_lower("JPG"), "jpg");
  EXPECT_EQ(unicode_lower("\u00c9T\u00c9"), "\u00e9t\u00e9");
  EXPECT_EQ(unicode_lower("\u0414\u0410\u041d\u041d\u042b\u0415"),
            "\u0434\u0430\u043d\u043d\u044b\u0435");
  // A capital sigma becomes U+03C2 at the end of a word and U+03C3 elsewhere, so lowering each
  // character without its context would fail here.
  EXPECT_EQ(unicode_lower("\u0391\u03a3"), "\u03b1\u03c2");  // final sigma
  EXPECT_EQ(unicode_lower(""), "");
}

TEST(NormalizeName, Table) {
  struct Case {
    std::string in;
    std::string expected;
  };
  // É as one code point and E followed by U+0301 must give the same name. The result for U+00BD
  // keeps its leading space, since normalize_name does not trim.
  const Case cases[] = {
      {"", ""},
      {"README.TXT", "readme.txt"},
      {"My Photos (2024) #1!", "my photos (2024) #1!"},
      {"\u00c9lan.TXT", "elan.txt"},
      {"E\u0301lan.TXT", "elan.txt"},
      {"stra\u00dfe", "strasse"},
      {"\u00c6r\u00f8", "aero"},
      {"\u00dcn\u00efc\u00f6d\u00e9 F\u00efl\u00e9.PDF", "unicode file.pdf"},
      {"\u0434\u0430\u043d\u043d\u044b\u0435", "dannye"},
      {"\u0414\u0410\u041d\u041d\u042b\u0415", "dannye"},
      {"\u0391\u03b8\u03ae\u03bd\u03b1", "athena"},
      {"\ufb01le", "file"},
      {"\u00bd", " 1/2"},
      {"a\u00adb\u200bc", "abc"},  // format characters vanish
      {"\ue000", "[?]"},           // private use
      {"a\ue000b", "a[?]b"},
      {"\U000f0000", "[?]"},
      {"\ufffd", "[?]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_name(c.in), c.expected) << c.in;
  }
}

TEST(NormalizeName, EachBrokenUtf8SequenceBecomesOneMarker) {
  struct Case {
    std::string in;
    std::string expected;
  };
  // A marker stands for one decoder step, not for one byte. E2 82 is a proper beginning cut short
  // and counts once, while ED A0 80 already fails at its second byte, so its three bytes count
  // separately. The literal with "B" is split because the hex escape would otherwise swallow that
  // letter.
  const Case cases[] = {
      {"\xff", "[?]"},
      {"A\xff"
       "B",
       "a[?]b"},
      {"\xe2\x82", "[?]"},  // truncated euro sign
      {"\xe2\x82Z", "[?]z"},
      {"\xc0\xaf", "[?][?]"},                // overlong
      {"\xed\xa0\x80", "[?][?][?]"},         // surrogate
      {"\xf4\x90\x80\x80", "[?][?][?][?]"},  // above U+10FFFF
      {"\x80\x80", "[?][?]"},
      {"\xc3\xa9\xff\xc3\xa9", "e[?]e"},
      {"e\xcc", "e[?]"},  // cut inside a combining mark
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_name(c.in), c.expected) << testing::PrintToString(c.in);
  }
}

TEST(NormalizeName, OtherScriptsGiveLatinLetters) {
  for (const char* name : {"\u6771\u4eac", "\uac00\ub098", "\u3072\u3089\u304c\u306a",
                           "\u0643\u062a\u0627\u0628", "\u05e2\u05d1\u05e8\u05d9\u05ea"}) {
    // The exact spelling is left to the table; the checks only ask for some printable, lower-case
    // text in which no character lacked an entry.
    const std::string out = normalize_name(name);
    EXPECT_FALSE(out.empty()) << name;
    EXPECT_TRUE(is_printable_ascii(out)) << name << " -> " << out;
    EXPECT_EQ(out.find("[?]"), std::string::npos) << name << " -> " << out;
    EXPECT_EQ(out, ascii_lower(out));
  }
}

TEST(NormalizeName, AsciiIsOnlyLowerCased) {
  for (int ch = 0; ch < 0x80; ++ch) {
    // Built with an explicit length, so code 0 gives a string of one byte and not an empty one.
    const std::string in(1, static_cast<char>(ch));
    EXPECT_EQ(normalize_name(in), ascii_lower(in)) << ch;
  }
}

TEST(NormalizeName, EveryCodePointGivesPrintableAscii) {
  // Starts above ASCII, whose control characters pass through normalising and would fail the
  // printable check.
  for (char32_t cp = 0x80; cp <= 0x10ffff; ++cp) {
    if (cp >= 0xd800 && cp <= 0xdfff) continue;
    const std::string out = normalize_name(utf8(cp));
    // ASSERT ends the test at the first bad code point; EXPECT could print a report for each of
    // more than a million.
    ASSERT_TRUE(is_printable_ascii(out))
        << std::hex << static_cast<std::uint32_t>(cp) << " -> " << out;
    ASSERT_EQ(out, ascii_lower(out)) << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(NormalizeName, DecomposedFormMatchesComposedForm) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  // Counts the pairs really compared, so a sweep that skipped everything could not pass; the
  // 11,172 Hangul syllables alone exceed the limit checked at the end.
  int decomposable = 0;
  for (char32_t cp = 0xc0; cp <= 0xffff; ++cp) {
    if (cp >= 0xd800 && cp <= 0xdfff) continue;
    icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString(static_cast<UChar32>(cp)), status);
    std::string decomposed_utf8;
    decomposed.toUTF8String(decomposed_utf8);
    // A character that decomposition leaves as it is offers nothing to compare. U+00C9 becomes E
    // plus U+0301 and goes on.
    if (decomposed_utf8 == utf8(cp)) continue;
    ++decomposable;
    // The two spellings are canonically equivalent, so composing inside normalize_name must bring
    // them to one form before the table is consulted.
    ASSERT_EQ(normalize_name(decomposed_utf8), normalize_name(utf8(cp)))
        << std::hex << static_cast<std::uint32_t>(cp);
  }
  // Latin, Cyrillic (й), Hangul syllables and more were compared.
  EXPECT_GT(decomposable, 10000);
}

}  // namespace
}  // namespace velmor::util
