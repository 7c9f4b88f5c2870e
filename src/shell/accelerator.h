// Parses menu accelerator texts ("CmdOrCtrl+Shift+D", "Alt+Left") into a GDK
// key and modifiers. Pure; any thread.
#pragma once

#include <gdk/gdk.h>

#include <string_view>

namespace velmor::shell {

struct Accelerator {
  guint key = 0;                                           // GDK keyval, lower case for letters
  GdkModifierType mods = static_cast<GdkModifierType>(0);  // CONTROL, SHIFT, MOD1 (Alt), SUPER
  bool operator==(const Accelerator&) const = default;
};

// Modifiers and one key joined by "+"; "CmdOrCtrl" is Control here. Throws
// velmor::Error("Invalid accelerator {}") for anything else.
Accelerator parse_accelerator(std::string_view text);

}  // namespace velmor::shell
