/*
 * Sends a title and an escaped body to the desktop's notification service through libnotify, and
 * turns a failed send into an Error.
 */
#include "shell/notifier.h"

#include <libnotify/notify.h>

#include <mutex>

#include "shell/app_config.h"
#include "util/error.h"

namespace velmor::shell {

DesktopNotifier::DesktopNotifier() {
  static std::once_flag once;
  std::call_once(once, [] { notify_init(std::string(kProductName).c_str()); });
}

std::string escape_notification_body(const std::string& body) {
  char* escaped = g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size()));
  std::string out = escaped;
  g_free(escaped);
  return out;
}

void DesktopNotifier::show(const std::string& title, const std::string& body) {
  const std::string escaped = escape_notification_body(body);
  NotifyNotification* n = notify_notification_new(title.c_str(), escaped.c_str(), nullptr);
  GError* error = nullptr;
  const bool ok = notify_notification_show(n, &error);
  // Released before the result is looked at, so the throwing path cannot leak it. The error is a
  // separate allocation and remains valid for the message below.
  g_object_unref(n);
  if (!ok) {
    std::string message = error ? error->message : "Cannot show notification";
    if (error) g_error_free(error);
    throw Error(message);
  }
}

}  // namespace velmor::shell
