// The port through which the core sends events to the interface
// ("scan://progress", "velmor://task-progress", ...). The shell implements it
// over the webview, the headless driver over standard output, tests record.
// emit() may be called from any thread; it throws velmor::Error on failure.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace velmor::ports {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace velmor::ports
