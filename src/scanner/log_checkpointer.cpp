#include "scanner/log_checkpointer.h"

#include <chrono>
#include <cstdio>

namespace velmor::scanner {

namespace {
constexpr auto kPause = std::chrono::milliseconds(20);
}

LogCheckpointer::LogCheckpointer(const db::Catalog& catalog)
    : thread_([this, catalog] { run(catalog); }) {}

LogCheckpointer::~LogCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LogCheckpointer::run(db::Catalog catalog) {
  try {
    auto conn = db::open_catalog_connection(catalog);
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kPause, [&] { return stop_; })) {
      lock.unlock();
      // Passive: never waits for or blocks the scan or a reader; a busy
      // log is simply tried again later.
      sqlite3_wal_checkpoint_v2(conn.raw(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  } catch (const std::exception& e) {
    // Only a help: the scan's own checkpoints still copy everything.
    std::fprintf(stderr, "log checkpointer: %s\n", e.what());
  }
}

}  // namespace velmor::scanner
