// Desktop notifications through the freedesktop notification service
// (libnotify). show() may be called from any thread.
#pragma once

#include <string>

namespace velmor::shell {

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Throws velmor::Error with the service's message when it cannot be shown.
  virtual void show(const std::string& title, const std::string& body) = 0;
};

class DesktopNotifier : public NotificationService {
 public:
  DesktopNotifier();
  void show(const std::string& title, const std::string& body) override;
};

// The body as the notification server's markup expects it: plain text escaped.
std::string escape_notification_body(const std::string& body);

}  // namespace velmor::shell
