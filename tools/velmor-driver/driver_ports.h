// The desktop ports of the headless driver: a window, a tray icon, a notifier
// and an opener that succeed and report each call as one JSON line on
// standard error ({"port": ..., "call": ..., ...}), and the event sink that
// writes events to standard output. Any thread; lines never interleave.
#pragma once

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "ports/app_handle.h"

namespace velmor::driver {

// Writes whole lines to one stream under a lock.
class LineWriter {
 public:
  explicit LineWriter(std::FILE* stream) : stream_(stream) {}
  void write(const std::string& line);

 private:
  std::mutex mu_;
  std::FILE* stream_;
};

class DriverApp final : public ports::AppHandle,
                        ports::EventSink,
                        ports::MainWindow,
                        ports::Tray,
                        ports::Notifier,
                        ports::Opener {
 public:
  DriverApp(LineWriter& out, LineWriter& log) : out_(out), log_(log) {}

  ports::EventSink& events() override { return *this; }
  ports::MainWindow* main_window() override { return this; }
  ports::Tray* tray() override { return this; }
  ports::Notifier& notifier() override { return *this; }
  ports::Opener& opener() override { return *this; }

  void emit(const std::string& event, const nlohmann::ordered_json& payload) override;

  void set_icon() override;
  void show() override;
  void hide() override;
  void minimize() override;
  void unminimize() override;
  void focus() override;
  bool is_maximized() override;
  void maximize() override;
  void unmaximize() override;

  void set_visible(bool visible) override;
  void notify(const std::string& title, const std::string& body) override;
  void open_path(const std::string& path) override;

 private:
  void record(const char* port, const char* call,
              nlohmann::ordered_json args = nlohmann::ordered_json::object());

  LineWriter& out_;
  LineWriter& log_;
  std::mutex mu_;
  bool maximized_ = false;
};

}  // namespace velmor::driver
