/*
 * Checks parse_accelerator with a table of valid texts and a list of refused ones, comparing the
 * key and the modifier mask together, and the message of the error.
 */
#include "shell/accelerator.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "util/error.h"

namespace velmor::shell {
namespace {

constexpr auto kCtrl = GDK_CONTROL_MASK;
constexpr auto kShift = GDK_SHIFT_MASK;
constexpr auto kAlt = GDK_MOD1_MASK;

// Combining the GDK masks with | gives an int, so the table holds ints and this turns them back
// for the comparison.
GdkModifierType mods(int m) { return static_cast<GdkModifierType>(m); }

TEST(Accelerator, ParsesTheMenuAccelerators) {
  struct Case {
    const char* text;
    guint key;
    int mods;
  } cases[] = {
      {"CmdOrCtrl+Shift+D", GDK_KEY_d, kCtrl | kShift},
      {"CmdOrCtrl+F", GDK_KEY_f, kCtrl},
      {"CmdOrCtrl+,", GDK_KEY_comma, kCtrl},
      {"CmdOrCtrl+Shift+.", GDK_KEY_period, kCtrl | kShift},
      {"CmdOrCtrl+1", GDK_KEY_1, kCtrl},
      {"CmdOrCtrl+=", GDK_KEY_equal, kCtrl},
      {"CmdOrCtrl+-", GDK_KEY_minus, kCtrl},
      {"CmdOrCtrl+0", GDK_KEY_0, kCtrl},
      {"Alt+Left", GDK_KEY_Left, kAlt},
      {"Alt+Right", GDK_KEY_Right, kAlt},
      {"CmdOrCtrl+Q", GDK_KEY_q, kCtrl},
      {"ctrl+shift+t", GDK_KEY_t, kCtrl | kShift},
      {"Super+F11", GDK_KEY_F11, GDK_SUPER_MASK},
      {"Escape", GDK_KEY_Escape, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_accelerator(c.text), (Accelerator{c.key, mods(c.mods)})) << c.text;
  }
}

TEST(Accelerator, RefusesWhatIsNotOneKeyWithModifiers) {
  // "Ctrl+Shift" fails because its last part must be a key, and "é" because it is two bytes in
  // UTF-8 and matches no name.
  for (const char* text :
       {"", "Ctrl+", "Ctrl+Shift", "Hyper+A", "Ctrl+AB", "Ctrl+F13", "+", "Ctrl++A", "Ctrl+é"}) {
    try {
      parse_accelerator(text);
      // Records the failure without leaving the loop, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted " << text;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), std::string("Invalid accelerator ") + text);
    }
  }
}

}  // namespace
}  // namespace velmor::shell
