/*
 * Turns an accelerator text into a GDK key and modifier mask. parse_accelerator splits the text at
 * "+", hands all parts but the last to modifier() and the last to key_of(), and throws when either
 * does not know its part. Matching ignores ASCII case.
 */
#include "shell/accelerator.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "util/error.h"

namespace velmor::shell {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale and bytes of UTF-8
// characters pass unchanged.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// Expects a lower-case name and adds its bit to those already in mods, so a repeated modifier
// changes nothing. An unknown name returns false and leaves mods alone.
bool modifier(const std::string& name, GdkModifierType& mods) {
  int bit = 0;
  if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control") {
    bit = GDK_CONTROL_MASK;
  } else if (name == "shift") {
    bit = GDK_SHIFT_MASK;
  } else if (name == "alt" || name == "option") {
    bit = GDK_MOD1_MASK;
  } else if (name == "super" || name == "meta" || name == "cmd" || name == "command") {
    bit = GDK_SUPER_MASK;
  } else {
    return false;
  }
  mods = static_cast<GdkModifierType>(mods | bit);
  return true;
}

// Returns 0 for an unknown token, which the caller takes as failure. Letters give the lower-case
// keyval in either case, so "D" does not imply Shift.
guint key_of(std::string_view token) {
  if (token.size() == 1) {
    char c = token[0];
    if (c >= 'a' && c <= 'z') return GDK_KEY_a + static_cast<guint>(c - 'a');
    if (c >= 'A' && c <= 'Z') return GDK_KEY_a + static_cast<guint>(c - 'A');
    if (c >= '0' && c <= '9') return GDK_KEY_0 + static_cast<guint>(c - '0');
    switch (c) {
      case '.':
        return GDK_KEY_period;
      case ',':
        return GDK_KEY_comma;
      case '=':
        return GDK_KEY_equal;
      case '-':
        return GDK_KEY_minus;
      case ';':
        return GDK_KEY_semicolon;
      case '/':
        return GDK_KEY_slash;
      case '\\':
        return GDK_KEY_backslash;
      case '\'':
        return GDK_KEY_apostrophe;
      case '`':
        return GDK_KEY_grave;
      case '[':
        return GDK_KEY_bracketleft;
      case ']':
        return GDK_KEY_bracketright;
      default:
        return 0;
    }
  }
  struct Named {
    std::string_view name;
    guint key;
  };
  // "plus" has to be spelled out because "+" is the separator and never reaches this function.
  static constexpr Named kNamed[] = {
      {"left", GDK_KEY_Left},
      {"right", GDK_KEY_Right},
      {"up", GDK_KEY_Up},
      {"down", GDK_KEY_Down},
      {"enter", GDK_KEY_Return},
      {"return", GDK_KEY_Return},
      {"escape", GDK_KEY_Escape},
      {"esc", GDK_KEY_Escape},
      {"space", GDK_KEY_space},
      {"tab", GDK_KEY_Tab},
      {"backspace", GDK_KEY_BackSpace},
      {"delete", GDK_KEY_Delete},
      {"home", GDK_KEY_Home},
      {"end", GDK_KEY_End},
      {"pageup", GDK_KEY_Page_Up},
      {"pagedown", GDK_KEY_Page_Down},
      {"plus", GDK_KEY_plus},
  };
  const std::string name = lower(token);
  for (const auto& n : kNamed) {
    if (n.name == name) return n.key;
  }
  // The length limit keeps n at 99 or less. "F11" gives n = 11 and so GDK_KEY_F1 + 10, while "F13"
  // falls through to 0.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 12) return GDK_KEY_F1 + static_cast<guint>(n - 1);
  }
  return 0;
}

}  // namespace

Accelerator parse_accelerator(std::string_view text) {
  auto fail = [&]() -> Error { return Error(fmt::format("Invalid accelerator {}", text)); };
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The bound includes text.size() so that a trailing "+" yields an empty last part: "Ctrl+"
  // becomes "Ctrl" and "", and key_of then refuses the empty one.
  while (start <= text.size()) {
    std::size_t plus = text.find('+', start);
    // A "+" right at the end is the key itself only when nothing follows it.
    if (plus == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  if (parts.empty()) throw fail();
  Accelerator acc;
  // An empty part in the middle, as in "Ctrl++A", is no modifier and fails here.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!modifier(lower(parts[i]), acc.mods)) throw fail();
  }
  acc.key = key_of(parts.back());
  if (acc.key == 0) throw fail();
  return acc;
}

}  // namespace velmor::shell
