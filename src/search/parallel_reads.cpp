#include "search/parallel_reads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "search/read_connection.h"

namespace velmor::search {

namespace {

// Threads started on first use and kept, so their read connections keep
// their caches from one search to the next. A job never waits for another
// job, so searches sharing the threads only queue behind each other.
class HelperPool {
 public:
  static HelperPool& instance() {
    static HelperPool pool;
    return pool;
  }

  void submit(std::function<void()> job) {
    {
      std::lock_guard lock(mu_);
      queue_.push_back(std::move(job));
    }
    cv_.notify_one();
  }

  ~HelperPool() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  HelperPool() {
    for (std::size_t i = 0; i < helper_threads(); ++i) threads_.emplace_back([this] { work(); });
  }

  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

// What the calling thread and its helpers share for one run.
struct Batch {
  explicit Batch(const std::vector<PartRead>& r) : reads(r) {}
  const std::vector<PartRead>& reads;
  std::mutex mu;
  std::condition_variable cv;
  std::size_t next = 0;  // the first read not yet taken
  std::size_t began = 0;
  std::size_t ended = 0;
  bool stop = false;
  std::exception_ptr error;

  // Runs reads through conn until none is left or the run stops.
  void take_reads(sqlite::Connection& conn) {
    for (;;) {
      std::size_t k = 0;
      {
        std::lock_guard lock(mu);
        if (stop || error || next == reads.size()) return;
        k = next++;
      }
      reads[k](conn);
    }
  }
  void fail(std::exception_ptr e) {
    std::lock_guard lock(mu);
    if (!error) error = e;
  }
  void count(std::size_t Batch::*counter) {
    {
      std::lock_guard lock(mu);
      ++(this->*counter);
    }
    cv.notify_all();
  }
  void await(std::size_t Batch::*counter, std::size_t n) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return this->*counter >= n; });
  }
};

std::int64_t data_version(sqlite::Connection& conn) {
  return conn.query_one<std::int64_t>("PRAGMA data_version");
}

bool has_running_statement(sqlite::Connection& conn) {
  for (sqlite3_stmt* s = sqlite3_next_stmt(conn.raw(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(conn.raw(), s)) {
    if (sqlite3_stmt_busy(s)) return true;
  }
  return false;
}

}  // namespace

std::size_t helper_threads() {
  const std::size_t cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min<std::size_t>(cores - 1, 3) : 0;
}

std::function<void()>& helpers_began_hook() {
  static std::function<void()> hook;
  return hook;
}

bool run_together(sqlite::Connection& conn, const db::Catalog& catalog,
                  const std::vector<PartRead>& reads) {
  // The calling thread takes reads too.
  const std::size_t helpers = reads.empty() ? 0 : std::min(helper_threads(), reads.size() - 1);
  if (helpers == 0 || has_running_statement(conn)) return false;
  const std::int64_t version = data_version(conn);
  // The helpers take the batch by reference: this call waits for each to end.
  Batch batch(reads);
  for (std::size_t h = 0; h < helpers; ++h) {
    HelperPool::instance().submit([&batch, &catalog] {
      bool began = false;
      try {
        auto& helper = thread_read_connection(catalog);
        sqlite::Transaction snapshot(helper);
        data_version(helper);  // the snapshot begins with the first read
        began = true;
        batch.count(&Batch::began);
        batch.take_reads(helper);
      } catch (...) {
        batch.fail(std::current_exception());
      }
      if (!began) batch.count(&Batch::began);
      batch.count(&Batch::ended);
    });
  }
  batch.await(&Batch::began, helpers);
  if (helpers_began_hook()) helpers_began_hook()();
  // No commit between the caller's old transaction and its new one: every
  // helper began in between, so all read the same catalog.
  bool same = false;
  try {
    conn.exec("COMMIT; BEGIN");
    same = data_version(conn) == version;
    if (same) {
      batch.take_reads(conn);
    }
  } catch (...) {
    batch.fail(std::current_exception());
  }
  if (!same) {
    std::lock_guard lock(batch.mu);
    batch.stop = true;
  }
  batch.await(&Batch::ended, helpers);
  if (batch.error) std::rethrow_exception(batch.error);
  return same;
}

}  // namespace velmor::search
