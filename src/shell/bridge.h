// Page-to-core bridge of the main window: serves velmor://localhost/ from the
// embedded assets with a Content-Security-Policy, receives invocations through
// a WebKit script-message handler with reply, checks service commands against
// the permission list, and pushes events into the page. Only the top frame of
// the app's own origin is answered; navigation elsewhere is refused or handed
// to the opener. Created and used on the main thread; emit() from any thread.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ports/event_sink.h"
#include "shell/command_handler.h"
#include "shell/permissions.h"

namespace velmor::shell {

class AssetTable;

// The policy sent with every embedded file.
extern const char* const kContentSecurityPolicy;

// True for velmor://localhost/ and anything below it, nothing else.
bool is_app_url(std::string_view uri);

enum class NavigationVerdict { kAllow, kRefuse, kOpenExternally };

// What happens to a navigation of the view: pages of the app's own origin and
// the blobs, data and blank documents of its frames load; an https link the
// user followed opens in the system browser; everything else is refused.
NavigationVerdict navigation_verdict(std::string_view uri, bool new_window, bool user_initiated);

// Routes one invocation: "plugin:" names pass the permission list, then go
// to `services`; all others go to `commands`. Unknown names are answered
// "Command {} not found", refusals with the list's text, thrown errors with
// their message.
void route_invocation(const PermissionList& permissions, CommandHandler& services,
                      CommandHandler& commands, const std::string& cmd, const nlohmann::json& args,
                      std::string_view window_label, bool local, Reply reply);

class Bridge : public ports::EventSink {
 public:
  // `services` answers "plugin:" commands that passed the permission list;
  // the handler given to set_commands() answers every other name.
  Bridge(const AssetTable& assets, CommandHandler& services, const PermissionList& permissions);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  WebKitWebContext* context() const { return context_; }
  WebKitUserContentManager* content_manager() const { return content_; }

  // Starts watching navigation of the view built with context() and content_manager().
  void attach(WebKitWebView* view);
  // Invocations that arrive before this are held and delivered then, to `commands`.
  void set_ready(CommandHandler& commands);
  // Where https links that leave the app go (the opener).
  void set_external_opener(std::function<void(const std::string& url)> open) {
    open_external_ = std::move(open);
  }

  // Any thread; delivery is asynchronous and a page that is not loaded misses it.
  void emit(const std::string& event, const nlohmann::ordered_json& payload) override;

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);

  const AssetTable& assets_;
  CommandHandler& services_;
  CommandHandler* commands_ = nullptr;
  const PermissionList& permissions_;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::string token_;
  bool ready_ = false;
  std::vector<std::function<void()>> held_;
  std::function<void(const std::string&)> open_external_;
};

}  // namespace velmor::shell
