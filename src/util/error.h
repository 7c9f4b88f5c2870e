// velmor::Error is the one exception type of the program: a message and an
// optional cause. what() is the outermost message only, which is what the
// interface is shown; the cause chain is kept for logs and tests.
// Thread-safe to copy and read; thrown by every fallible operation.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace velmor {

class Error : public std::exception {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  Error(std::string message, const std::exception& cause);

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  // The error this one wraps, or null.
  const Error* cause() const noexcept { return cause_.get(); }
  // "outer: cause: cause's cause", for diagnostics only.
  std::string full_chain() const;

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
};

// Runs fn(); any exception it throws is rethrown as Error(message) with the
// original as its cause.
template <typename Fn>
auto with_context(const std::string& message, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception& e) {
    throw Error(message, e);
  }
}

// The text SQLite-backed lookups give when a one-row query finds nothing.
inline constexpr const char* kNoRowsMessage = "Query returned no rows";

}  // namespace velmor
