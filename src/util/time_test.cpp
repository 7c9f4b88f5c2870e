#include "util/time.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace velmor::util {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

const sys_time<nanoseconds> kMarch1 = sys_days{2024y / March / 1} + 10h;

TEST(FormatRfc3339, FractionUsesFewestExactWidth) {
  struct Case {
    nanoseconds after;
    const char* expected;
  };
  const Case cases[] = {
      {0ns, "2024-03-01T10:00:00+00:00"},
      {500ms, "2024-03-01T10:00:00.500+00:00"},
      {120ms, "2024-03-01T10:00:00.120+00:00"},
      {123us, "2024-03-01T10:00:00.000123+00:00"},
      {1500us, "2024-03-01T10:00:00.001500+00:00"},
      {100ns, "2024-03-01T10:00:00.000000100+00:00"},
      {999999999ns, "2024-03-01T10:00:00.999999999+00:00"},
      {50399s, "2024-03-01T23:59:59+00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_rfc3339(kMarch1 + c.after), c.expected) << c.after.count();
  }
}

TEST(FormatRfc3339, BeforeTheEpochKeepsAPositiveFraction) {
  EXPECT_EQ(format_rfc3339(sys_time<nanoseconds>(-500ms)), "1969-12-31T23:59:59.500+00:00");
}

TEST(NowRfc3339, HasTheStoredForm) {
  const std::regex form(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.(\d{3}|\d{6}|\d{9}))?\+00:00)");
  const auto& clock = SystemClock::instance();
  EXPECT_TRUE(std::regex_match(now_rfc3339(clock), form)) << now_rfc3339(clock);
}

TEST(UnixToRfc3339, ConvertsWholeSecondsOverYears1To9999) {
  struct Case {
    std::optional<std::int64_t> in;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {0, "1970-01-01T00:00:00+00:00"},
      {86400, "1970-01-02T00:00:00+00:00"},
      {-1, "1969-12-31T23:59:59+00:00"},
      {1709287200, "2024-03-01T10:00:00+00:00"},
      {951782400, "2000-02-29T00:00:00+00:00"},
      {-62135596800, "0001-01-01T00:00:00+00:00"},
      {253402300799, "9999-12-31T23:59:59+00:00"},
      {-62135596801, std::nullopt},
      {253402300800, std::nullopt},
      {std::numeric_limits<std::int64_t>::min(), std::nullopt},
      {std::numeric_limits<std::int64_t>::max(), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unix_to_rfc3339(c.in), c.expected) << c.in.value_or(-42);
  }
}

TEST(ParseDateText, AcceptsRfc3339AndThePlainUtcForm) {
  constexpr std::int64_t kTen = 1709287200;  // 2024-03-01T10:00:00Z
  struct Case {
    const char* text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"2024-03-01T10:00:00Z", kTen},
      {"2024-03-01T12:00:00+02:00", kTen},
      {"2024-03-01T05:30:00-04:30", kTen},
      {"2024-03-01T10:00:00.999Z", kTen},
      {"2024-03-01T10:00:00.123456789012Z", kTen},
      {"2024-03-01t10:00:00z", kTen},
      {"2024-03-01 10:00:00Z", kTen},
      {"2024-03-01 10:00:00+00:00", kTen},
      {"2024-03-01 10:00:00", kTen},
      {"2024-03-01T10:00:00+23:59", kTen - 86340},
      {"2024-03-01T10:00:00-23:59", kTen + 86340},
      {"2024-03-02T00:30:00+01:00", kTen + 48600},
      {"2024-02-29 00:00:00", 1709164800},
      {"2000-02-29T00:00:00Z", 951782400},
      {"1969-12-31T23:59:59.5Z", -1},
      {"0001-01-01T00:00:00Z", -62135596800},
      {"9999-12-31 23:59:59", 253402300799},
      // A leap second counts as the second before it.
      {"2016-12-31T23:59:60Z", 1483228799},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_date_text(c.text), c.expected) << c.text;
  }
}

TEST(ParseDateText, RefusesEverythingElse) {
  const char* const cases[] = {
      "",
      "   ",
      "\u3000",
      "2024-03-01",
      "2024-03-01 10:00:00 ",
      " 2024-03-01 10:00:00",
      "2024-03-01T10:00:00Z ",
      "\u00a02024-03-01T10:00:00Z",
      "2024-03-01T10:00:00",    // T needs an offset
      "2024-03-01 10:00:00.5",  // the plain form has no fraction
      "2024-03-01  10:00:00",
      "2024-03-01T10:00Z",
      "2024-03-01T10:00:00.Z",
      "2024-03-01T10:00:00 Z",
      "2024-03-01T10:00:00+0200",
      "2024-03-01T10:00:00+02",
      "2024-03-01T10:00:00+24:00",
      "2024-03-01T10:00:00+12:60",
      "2024-03-01T10:00:00Zjunk",
      "2024-02-30 00:00:00",
      "2023-02-29 00:00:00",
      "1900-02-29 00:00:00",
      "2024-04-31 00:00:00",
      "2024-13-01 00:00:00",
      "2024-00-10 00:00:00",
      "2024-03-00 00:00:00",
      "2024-03-01 24:00:00",
      "2024-03-01 10:60:00",
      "2024-03-01 10:00:61",
      "2024-3-01 10:00:00",
      "24-03-01 10:00:00",
      "+2024-03-01 10:00:00",
      "2024/03/01 10:00:00",
      "\uff12\uff10\uff12\uff14-03-01 10:00:00",  // full-width digits
      "1709287200",
  };
  for (const char* text : cases) {
    EXPECT_EQ(parse_date_text(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(FormatElapsed, LargestUnitThenTheRestWithoutTrailingZeros) {
  struct Case {
    nanoseconds in;
    const char* expected;
  };
  const Case cases[] = {
      {0ns, "0ns"},
      {1ns, "1ns"},
      {999ns, "999ns"},
      {1us, "1\u00b5s"},
      {12300ns, "12.3\u00b5s"},
      {1001ns, "1.001\u00b5s"},
      {999999ns, "999.999\u00b5s"},
      {850ms, "850ms"},
      {1000001ns, "1.000001ms"},
      {1500ms, "1.5s"},
      {2s, "2s"},
      {1000000001ns, "1.000000001s"},
      {3661s + 250ms, "3661.25s"},
      {-5ns, "0ns"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_elapsed(c.in), c.expected) << c.in.count();
  }
}

}  // namespace
}  // namespace velmor::util
