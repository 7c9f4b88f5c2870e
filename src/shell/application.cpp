#include "shell/application.h"

#include <gtk/gtk.h>
#include <pthread.h>
#include <sodium.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "shell/app_config.h"
#include "shell/app_ports.h"
#include "shell/asset_table.h"
#include "shell/bridge.h"
#include "shell/main_thread.h"
#include "shell/notifier.h"
#include "shell/opener.h"
#include "shell/permissions.h"
#include "shell/services.h"
#include "shell/shell_window.h"
#include "shell/window_control.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

// Everything the shell needs to know before it opens a window, built from
// data compiled into the program.
struct AppContext {
  const AssetTable* assets = nullptr;
  const PermissionList* permissions = nullptr;
  UpdaterSettings updater;
};

void* context_thread_entry(void* out) {
  auto* ctx = static_cast<std::optional<AppContext>*>(out);
  try {
    AppContext c;
    c.assets = &AssetTable::ui();
    c.permissions = &PermissionList::builtin();
    c.updater = builtin_updater_settings();
    if (!c.assets->contains("/index.html")) throw Error("the interface has no /index.html");
    compare_versions(c.updater.current_version, c.updater.current_version);
    *ctx = std::move(c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the generated context failed during creation: %s\n", e.what());
  }
  return nullptr;
}

// Runs the context creation on a thread of its own with a fixed 8 MiB stack,
// so the depth it may reach does not depend on the stack limit of whatever
// launched the program (desktop launchers may set a small one). Exit code 1
// when the thread cannot be made, 101 when the creation failed.
int generate_context(std::optional<AppContext>& ctx) {
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u) != 0 ||
      pthread_create(&thread, &attr, context_thread_entry, &ctx) != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    return 1;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  return ctx ? 0 : 101;
}

struct Running {
  App app;
  std::unique_ptr<DesktopNotifier> notifier;
  std::unique_ptr<ShellServices> services;
  std::unique_ptr<Bridge> bridge;
  std::unique_ptr<ShellWindow> window;
  std::unique_ptr<ShellAppHandle> handle;
  std::unique_ptr<CommandHandler> commands;
  SetupParts parts;
  const CommandFactory* make_commands = nullptr;
  const SetupHooks* hooks = nullptr;
  int exit_code = 0;
  bool failed = false;
};

// The loop's first ready event: the window of the configuration, then setup.
gboolean on_ready(gpointer data) {
  auto* r = static_cast<Running*>(data);
  r->window = std::make_unique<ShellWindow>(r->bridge->context(), r->bridge->content_manager());
  r->app.window = r->window.get();
  r->bridge->attach(r->window->webview());
  r->window->load(std::string(kStartUrl).c_str());
  r->window->show();
  r->window->focus();
  try {
    setup_app(r->app, *r->hooks, r->parts);
    r->handle = std::make_unique<ShellAppHandle>(r->app);
    if (*r->make_commands) r->commands = (*r->make_commands)(*r->handle, r->parts.state);
    if (!r->commands) r->commands = std::make_unique<NoCommands>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Velmor setup failed: %s\n", e.what());
    r->failed = true;
    r->exit_code = 1;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  r->bridge->set_ready(*r->commands);
  return G_SOURCE_REMOVE;
}

}  // namespace

int run_application(const CommandFactory& make_commands, const SetupHooks& hooks) {
  mark_main_thread();
  std::optional<AppContext> ctx;
  if (int status = generate_context(ctx); status != 0) return status;

  if (!gtk_init_check(nullptr, nullptr) || sodium_init() < 0) {
    std::fprintf(stderr, "error while building Velmor: cannot open the display\n");
    return 1;
  }

  auto r = std::make_unique<Running>();
  try {
    r->make_commands = &make_commands;
    r->hooks = &hooks;
    // The services, in their order: dialogs (no state), notifications, opener
    // (no state), process control through app.exit, and the updater.
    r->notifier = std::make_unique<DesktopNotifier>();
    r->app.notifier = r->notifier.get();
    Running* raw = r.get();
    r->app.exit = [raw](int code) {
      raw->exit_code = code;
      gtk_main_quit();
    };
    r->services = std::make_unique<ShellServices>(r->app, ctx->updater);
    r->bridge = std::make_unique<Bridge>(*ctx->assets, *r->services, *ctx->permissions);
    r->bridge->set_external_opener([](const std::string& url) {
      try {
        open_uri(url);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot open %s: %s\n", url.c_str(), e.what());
      }
    });
    r->app.events = r->bridge.get();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while building Velmor: %s\n", e.what());
    return 1;
  }

  g_idle_add(on_ready, r.get());
  gtk_main();
  const int code = r->exit_code;
  // The process ends here; nothing of the program's own needs cleaning up.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace velmor::shell
