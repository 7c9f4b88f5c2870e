// One call of the interface as the dispatcher receives it: the command name,
// the arguments and the responder that answers the call exactly once. The
// shell and the headless driver build invocations; the dispatcher and the
// blocking pool consume them. An answer may be given from any thread.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace velmor::commands {

// What goes back to the interface: ok with the result, or not ok with the
// error's message as one JSON string.
struct Answer {
  bool ok = false;
  nlohmann::ordered_json value;

  // The compact JSON text of the value (invalid UTF-8 replaced).
  std::string text() const;
};

using Responder = std::function<void(Answer)>;

struct Invocation {
  std::string command;
  // Normally an object of argument keys; any other JSON has no keys.
  nlohmann::json payload;
  // Set when the interface sent a body of raw bytes instead of JSON.
  bool raw_bytes = false;
  Responder respond;
};

}  // namespace velmor::commands
