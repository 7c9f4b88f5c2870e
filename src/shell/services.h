// The shell's own services as the page calls them ("plugin:AREA|NAME"), in the
// order they are set up: file dialogs, notifications, opener, process control
// and the updater, plus the app, event and window reading commands. Called by
// the bridge on the main thread after the permission check; slow work (the
// updater) runs on a thread of its own and answers from there.
#pragma once

#include <mutex>
#include <optional>

#include "shell/app.h"
#include "shell/command_handler.h"
#include "shell/updater.h"

namespace velmor::shell {

class ShellServices : public CommandHandler {
 public:
  ShellServices(App& app, UpdaterSettings updater);

  bool invoke(const std::string& key, const nlohmann::json& args, Reply reply) override;

 private:
  bool dialog(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool notification(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool opener(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool process(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool updater(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool window(const std::string& name, const nlohmann::json& args, Reply& reply);
  bool app_info(const std::string& name, Reply& reply);

  App& app_;
  Updater updater_;
  std::mutex mutex_;
  std::optional<UpdateInfo> offered_;  // what the last check found
  bool installing_ = false;
};

// Starts the program's executable again, calls `started`, and ends this process with 0.
void restart_program(App& app, const std::function<void()>& started = {});

}  // namespace velmor::shell
