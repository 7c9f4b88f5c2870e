/*
 * Adapts the CommandHandler interface to the command layer. invoke packs the command name and
 * arguments into an Invocation whose respond callback turns an Answer into reply.ok or
 * reply.error, and it passes on the result of dispatch_command. Each call of the factory makes a
 * new handler with its own volume services.
 */
#include "shell/dispatch_handler.h"

#include "commands/command_layer.h"
#include "volumes/linux_volume_services.h"

namespace velmor::shell {

namespace {

class DispatcherCommands final : public CommandHandler {
 public:
  DispatcherCommands(ports::AppHandle& app, std::shared_ptr<state::AppState> state)
      : layer_(app, std::move(state), volumes_) {}

  bool invoke(const std::string& cmd, const nlohmann::json& args, Reply reply) override {
    commands::Invocation invocation;
    invocation.command = cmd;
    invocation.payload = args;
    // The reply is captured by value because the answer may come after invoke has returned.
    invocation.respond = [reply](commands::Answer answer) {
      if (answer.ok) {
        reply.ok(std::move(answer.value));
      } else {
        reply.error(answer.value.is_string() ? answer.value.get<std::string>() : answer.text());
      }
    };
    return layer_.dispatch_command(std::move(invocation));
  }

 private:
  // Declared before the layer, which keeps a reference to it.
  volumes::LinuxVolumeServices volumes_;
  commands::CommandLayer layer_;
};

}  // namespace

CommandFactory dispatcher_command_factory() {
  return [](ports::AppHandle& app, std::shared_ptr<state::AppState> state) {
    return std::unique_ptr<CommandHandler>(new DispatcherCommands(app, std::move(state)));
  };
}

}  // namespace velmor::shell
