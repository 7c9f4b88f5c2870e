/*
 * Lets one answer through per invocation: copies of a Reply share one State, and its flag decides
 * who reaches the sink.
 */
#include "shell/command_handler.h"

#include <atomic>

namespace velmor::shell {

struct Reply::State {
  Sink sink;
  std::atomic<bool> done{false};
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Reply::ok(nlohmann::ordered_json value) const {
  // exchange returns the old value, so of two racing threads just one sees false.
  if (state_->done.exchange(true)) return;
  state_->sink(true, std::move(value));
}

void Reply::error(const std::string& message) const {
  if (state_->done.exchange(true)) return;
  state_->sink(false, nlohmann::ordered_json(message));
}

bool Reply::answered() const { return state_->done.load(); }

}  // namespace velmor::shell
