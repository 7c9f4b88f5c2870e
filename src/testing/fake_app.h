// Test helper: an AppHandle whose window, tray, notifier and opener record
// their calls and can be told to fail, and whose event sink (the shared
// FakeEventSink) keeps every event.
// For tests only; safe to use from several threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ports/app_handle.h"
#include "testing/fake_event_sink.h"
#include "util/error.h"

namespace velmor::testing {

class FakeApp final : public ports::AppHandle,
                      ports::MainWindow,
                      ports::Tray,
                      ports::Notifier,
                      ports::Opener {
 public:
  using Event = FakeEventSink::Event;

  ports::EventSink& events() override { return sink; }
  ports::MainWindow* main_window() override { return has_window ? this : nullptr; }
  ports::Tray* tray() override { return has_tray ? this : nullptr; }
  ports::Notifier& notifier() override { return *this; }
  ports::Opener& opener() override { return *this; }

  void set_icon() override { call("set_icon"); }
  void show() override { call("show"); }
  void hide() override { call("hide"); }
  void minimize() override { call("minimize"); }
  void unminimize() override { call("unminimize"); }
  void focus() override { call("focus"); }
  bool is_maximized() override {
    call("is_maximized");
    return maximized;
  }
  void maximize() override {
    call("maximize");
    maximized = true;
  }
  void unmaximize() override {
    call("unmaximize");
    maximized = false;
  }
  void set_visible(bool visible) override {
    call(visible ? "tray_show" : "tray_hide");
    tray_visible = visible;
  }
  void notify(const std::string& title, const std::string& body) override {
    call("notify:" + title + ":" + body);
  }
  void open_path(const std::string& path) override {
    call("open");
    std::lock_guard lock(mu);
    opened.push_back(path);
  }

  std::vector<Event> events_copy() { return sink.events(); }

  // Window state and switches, set by tests.
  bool has_window = true;
  bool has_tray = true;
  bool maximized = false;
  bool tray_visible = true;
  // A call whose name is listed here throws Error(fail_reason) instead.
  std::vector<std::string> failing;
  std::string fail_reason = "window system is gone";

  FakeEventSink sink;
  std::mutex mu;
  std::vector<std::string> calls;
  std::vector<std::string> opened;

 private:
  void call(const std::string& name) {
    std::lock_guard lock(mu);
    for (const auto& f : failing) {
      if (name.rfind(f, 0) == 0) throw Error(fail_reason);
    }
    calls.push_back(name);
  }
};

}  // namespace velmor::testing
