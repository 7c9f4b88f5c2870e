// Test helper: the message of what a call throws, so a test can compare it
// with the exact text the user is shown. For tests only.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace velmor::testing {

// What fn throws, or "(no error)" when it returns.
inline std::string message_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace velmor::testing
