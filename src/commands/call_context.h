// The arguments of one command call, taken one key at a time in the order the
// command asks for them, with the interface's argument error texts. A
// CallContext lives for one call on the thread that runs the command.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/args.h"
#include "commands/invocation.h"
#include "commands/record_binding.h"
#include "ports/app_handle.h"
#include "state/app_state.h"
#include "util/clock.h"

namespace velmor::commands {

// An argument that could not be taken; what() is the whole text the
// interface shows, e.g. "invalid args `tagId` for command `delete_tag`: ...".
class ArgumentError : public Error {
 public:
  using Error::Error;
};

class CallContext {
 public:
  CallContext(const Invocation& invocation, ports::AppHandle& app,
              std::shared_ptr<state::AppState> state, const WallClock& clock)
      : invocation_(invocation), app_(app), state_(std::move(state)), clock_(clock) {}

  const std::string& command() const { return invocation_.command; }

  // The registered AppState; throws the missing-state error when there is none.
  state::AppState& state();
  std::shared_ptr<state::AppState> shared_state();
  ports::AppHandle& app() { return app_; }
  // The clock behind every time the command stores.
  const WallClock& clock() const { return clock_; }

  std::string text(const char* key);
  std::int64_t integer(const char* key);
  bool boolean(const char* key);
  std::optional<std::string> opt_text(const char* key);
  std::optional<bool> opt_bool(const char* key);
  std::optional<std::uint32_t> opt_u32(const char* key);
  // The record under `request`, bound by the field table of R.
  template <class R>
  R request() {
    return records::record_from_values<R>(request(records::record_shape<R>()));
  }
  // The record under `request`, one value per field of shape.
  RecordValues request(const RecordShape& shape);

 private:
  // The value under key, or null when absent; throws for a raw-bytes payload
  // and, when required, for a missing key.
  const Json* lookup(const char* key, bool required);
  template <typename Fn>
  auto framed(const char* key, Fn&& fn) -> decltype(fn());

  const Invocation& invocation_;
  ports::AppHandle& app_;
  std::shared_ptr<state::AppState> state_;
  const WallClock& clock_;
};

}  // namespace velmor::commands
