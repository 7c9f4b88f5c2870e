#include "util/time.h"

#include "util/text.h"

#include <string>

#include <fmt/format.h>

namespace velmor::util {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::int64_t kSecondsPerDay = 86400;

// The range unix_to_rfc3339 writes: four-digit years from 0001 on.
constexpr std::int64_t kFirstWritable =
    sys_days{year{1} / 1 / 1}.time_since_epoch().count() * kSecondsPerDay;
constexpr std::int64_t kLastWritable =
    sys_days{year{9999} / 12 / 31}.time_since_epoch().count() * kSecondsPerDay + kSecondsPerDay - 1;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Unix seconds (within the writable range) and a sub-second part in
// nanoseconds as stored time text.
std::string format_civil(std::int64_t unix_seconds, std::int64_t nanos) {
  const std::int64_t day_number = floor_div(unix_seconds, kSecondsPerDay);
  const std::int64_t second_of_day = unix_seconds - day_number * kSecondsPerDay;
  const year_month_day date{sys_days{days{day_number}}};
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
  if (nanos != 0) {
    if (nanos % 1000000 == 0) {
      text += fmt::format(".{:03}", nanos / 1000000);
    } else if (nanos % 1000 == 0) {
      text += fmt::format(".{:06}", nanos / 1000);
    } else {
      text += fmt::format(".{:09}", nanos);
    }
  }
  text += "+00:00";
  return text;
}

// A reader over the date text; every field is a fixed number of ASCII digits.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool number(int width, int& out) {
    if (text_.size() - pos_ < static_cast<std::size_t>(width)) return false;
    int value = 0;
    for (int i = 0; i < width; ++i) {
      const char ch = text_[pos_ + i];
      if (ch < '0' || ch > '9') return false;
      value = value * 10 + (ch - '0');
    }
    pos_ += width;
    out = value;
    return true;
  }

  bool one_of(std::string_view choices, char* matched = nullptr) {
    if (pos_ >= text_.size() || choices.find(text_[pos_]) == std::string_view::npos) return false;
    if (matched) *matched = text_[pos_];
    ++pos_;
    return true;
  }

  // Skips a run of digits; answers how many there were.
  std::size_t skip_digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ - start;
  }
  bool at_end() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Date and time of day as local seconds; separators are the characters allowed
// between date and time.
std::optional<std::int64_t> read_date_time(Reader& in, std::string_view separators) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!(in.number(4, y) && in.one_of("-") && in.number(2, mo) && in.one_of("-") &&
        in.number(2, d) && in.one_of(separators) && in.number(2, h) && in.one_of(":") &&
        in.number(2, mi) && in.one_of(":") && in.number(2, s))) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  // Second 60 is a leap second; Unix time has no number of its own for it,
  // so it counts as the second before.
  if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  if (s == 60) s = 59;
  return static_cast<std::int64_t>(sys_days{date}.time_since_epoch().count()) * kSecondsPerDay +
         h * 3600 + mi * 60 + s;
}

std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
  Reader in(text);
  auto local = read_date_time(in, "Tt ");
  if (!local) return std::nullopt;
  if (in.one_of(".")) {
    // The fraction is dropped: the result is the second the instant lies in.
    if (in.skip_digits() == 0) return std::nullopt;
  }
  std::int64_t offset = 0;
  char sign = 0;
  if (in.one_of("Zz")) {
    offset = 0;
  } else if (in.one_of("+-", &sign)) {
    int oh = 0, om = 0;
    if (!(in.number(2, oh) && in.one_of(":") && in.number(2, om)) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  if (!in.at_end()) return std::nullopt;
  return *local - offset;
}

std::optional<std::int64_t> parse_plain_utc(std::string_view text) {
  Reader in(text);
  auto local = read_date_time(in, " ");
  if (!local || !in.at_end()) return std::nullopt;
  return local;
}

}  // namespace

std::string format_rfc3339(std::chrono::sys_time<std::chrono::nanoseconds> instant) {
  const auto whole = std::chrono::floor<seconds>(instant);
  const auto nanos = (instant - whole).count();
  return format_civil(whole.time_since_epoch().count(), nanos);
}

std::string now_rfc3339(const WallClock& clock) { return format_rfc3339(clock.now()); }

std::optional<std::string> unix_to_rfc3339(std::optional<std::int64_t> seconds_value) {
  if (!seconds_value || *seconds_value < kFirstWritable || *seconds_value > kLastWritable) {
    return std::nullopt;
  }
  return format_civil(*seconds_value, 0);
}

std::optional<std::int64_t> parse_date_text(std::string_view text) {
  if (trim_unicode(text).empty()) return std::nullopt;
  if (auto value = parse_rfc3339(text)) return value;
  return parse_plain_utc(text);
}

std::string format_elapsed(std::chrono::nanoseconds elapsed) {
  // A monotonic clock never goes back; a negative value is read as none.
  const std::int64_t ns = elapsed.count() < 0 ? 0 : elapsed.count();
  struct Unit {
    std::int64_t size;
    int digits;
    const char* name;
  };
  static constexpr Unit kUnits[] = {
      {1000000000, 9, "s"}, {1000000, 6, "ms"}, {1000, 3, "\u00b5s"}, {1, 0, "ns"}};
  for (const Unit& unit : kUnits) {
    if (ns < unit.size && unit.size != 1) continue;
    std::string text = fmt::format("{}", ns / unit.size);
    if (const std::int64_t rest = ns % unit.size; rest != 0) {
      std::string digits = fmt::format("{:0{}}", rest, unit.digits);
      digits.erase(digits.find_last_not_of('0') + 1);
      text += "." + digits;
    }
    return text + unit.name;
  }
  return "0ns";
}

}  // namespace velmor::util
