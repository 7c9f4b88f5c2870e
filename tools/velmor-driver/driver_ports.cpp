/*
 * Turns port calls into compact JSON lines: events go to one writer, and recorded window, tray,
 * notifier and opener calls go to the other. The only state kept between calls is the maximized
 * flag, which has its own mutex, separate from the writers' locks.
 */
#include "driver_ports.h"

#include "commands/json_out.h"

namespace velmor::driver {

void LineWriter::write(const std::string& line) {
  // Held across the text, newline and flush, so lines from two threads cannot mix.
  std::lock_guard lock(mu_);
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

void DriverApp::emit(const std::string& event, const nlohmann::ordered_json& payload) {
  nlohmann::ordered_json line;
  line["event"] = event;
  line["payload"] = payload;
  out_.write(commands::dump_compact(line));
}

void DriverApp::record(const char* port, const char* call, nlohmann::ordered_json args) {
  nlohmann::ordered_json line;
  line["port"] = port;
  line["call"] = call;
  // Arguments follow port and call in the line; one named "port" or "call" would overwrite that
  // field.
  for (auto& [k, v] : args.items()) line[k] = v;
  log_.write(commands::dump_compact(line));
}

void DriverApp::set_icon() { record("window", "set_icon"); }
void DriverApp::show() { record("window", "show"); }
void DriverApp::hide() { record("window", "hide"); }
void DriverApp::minimize() { record("window", "minimize"); }
void DriverApp::unminimize() { record("window", "unminimize"); }
void DriverApp::focus() { record("window", "focus"); }

// A query only: it leaves no line in the log.
bool DriverApp::is_maximized() {
  std::lock_guard lock(mu_);
  return maximized_;
}

void DriverApp::maximize() {
  {
    // The inner scope releases the lock before record, so a slow write to the log does not block
    // is_maximized.
    std::lock_guard lock(mu_);
    maximized_ = true;
  }
  record("window", "maximize");
}

void DriverApp::unmaximize() {
  {
    std::lock_guard lock(mu_);
    maximized_ = false;
  }
  record("window", "unmaximize");
}

void DriverApp::set_visible(bool visible) { record("tray", "set_visible", {{"visible", visible}}); }

void DriverApp::notify(const std::string& title, const std::string& body) {
  record("notifier", "notify", {{"title", title}, {"body", body}});
}

void DriverApp::open_path(const std::string& path) {
  record("opener", "open_path", {{"path", path}});
}

}  // namespace velmor::driver
