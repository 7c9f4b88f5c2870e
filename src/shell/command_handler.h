// The seam between the shell and the command layer. The bridge hands every
// program command (a name without the "plugin:" prefix) to a CommandHandler on
// the GTK main thread; the handler answers through the Reply, at once or later
// from any thread. Events go the other way through ports::EventSink, which the
// bridge implements.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace velmor::shell {

// Answers one invocation exactly once; later answers are dropped. Copyable,
// callable from any thread (the bridge marshals the answer to the page).
class Reply {
 public:
  // Results keep their key order.
  using Sink = std::function<void(bool ok, nlohmann::ordered_json value)>;
  explicit Reply(Sink sink);

  void ok(nlohmann::ordered_json value) const;
  // Failures answer one JSON string: the error's outermost message.
  void error(const std::string& message) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  // Main thread. Returns false for a name it does not know, without answering;
  // the bridge then answers "Command {} not found".
  virtual bool invoke(const std::string& cmd, const nlohmann::json& args, Reply reply) = 0;
};

// Knows no command: what the bridge talks to when the program is built or
// tested without a command layer.
class NoCommands : public CommandHandler {
 public:
  bool invoke(const std::string&, const nlohmann::json&, Reply) override { return false; }
};

}  // namespace velmor::shell
