// Copies the catalog's write-ahead log back into the catalog file on a
// thread and connection of its own while a scan writes, so that the scan's
// own checkpoints find little left to copy. Made and dropped by the scan's
// thread; stops and joins in its destructor.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "db/catalog.h"

namespace velmor::scanner {

class LogCheckpointer {
 public:
  explicit LogCheckpointer(const db::Catalog& catalog);
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

 private:
  void run(db::Catalog catalog);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace velmor::scanner
