// Test helper: an event sink that keeps every event in order, or fails each
// emit with a given reason. For tests only; safe to use from several threads.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ports/event_sink.h"
#include "util/error.h"

namespace velmor::testing {

class FakeEventSink final : public ports::EventSink {
 public:
  struct Event {
    std::string name;
    nlohmann::ordered_json payload;
  };

  void emit(const std::string& name, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(mu_);
    if (fail_reason_) throw Error(*fail_reason_);
    events_.push_back({name, payload});
  }

  // The events so far, oldest first.
  std::vector<Event> events() const {
    std::lock_guard lock(mu_);
    return events_;
  }

  // From now on every emit throws velmor::Error(reason) and keeps nothing.
  void fail_with(std::string reason) {
    std::lock_guard lock(mu_);
    fail_reason_ = std::move(reason);
  }

 private:
  mutable std::mutex mu_;
  std::vector<Event> events_;
  std::optional<std::string> fail_reason_;
};

}  // namespace velmor::testing
