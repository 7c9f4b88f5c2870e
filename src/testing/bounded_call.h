// Test helper: runs a call that may block or grow without bound in a child
// process with a time and memory limit, so such a fault fails the test instead
// of hanging or exhausting the machine. For tests only; call from one thread.
#pragma once

#include <functional>
#include <string>

namespace velmor::testing {

// The message of what fn throws ("(no error)" when it returns), or "(stopped
// by signal N)" when the child did not finish within the limits.
std::string bounded_message_of(const std::function<void()>& fn, unsigned seconds = 10);

}  // namespace velmor::testing
