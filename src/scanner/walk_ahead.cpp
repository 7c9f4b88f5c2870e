/*
 * Runs the tree walk on a second thread and hands its entries, packed into chunks, through a
 * bounded queue to the calling thread, which passes them to the visitor. The walker blocks when
 * the queue is full, the caller when it is empty. The end of the walk, with its error if there was
 * one, reaches the caller through finish(); a failing visitor reaches the walker through stop().
 * Both ways out join the thread, since it refers to locals of the caller.
 */
#include "scanner/walk_ahead.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velmor::scanner {

namespace {

// Holds its own strings, so an entry stays valid on the other thread after visit() has returned.
// It is filled by position, so the field order must match the initializer in visit().
struct OwnedEntry {
  EntryKind kind;
  std::string relative_path;
  std::string name;
  int depth;
  std::uint64_t size;
  std::optional<std::int64_t> modified_at;
  std::optional<std::int64_t> created_at;
};

using Chunk = std::vector<OwnedEntry>;

// Entries pass in chunks, so that the two threads meet once per chunk.
constexpr std::size_t kChunkEntries = 512;
// With 512 entries a chunk, at most 16 * 512 = 8192 entries wait in the queue, besides the chunk
// being filled and the one being read.
constexpr std::size_t kMaxChunks = 16;

// Thrown out of visit() to unwind walk_tree once the reader has stopped; it never reaches the
// caller.
struct Stopped {};

class Channel {
 public:
  // Walker side: false when the reader has stopped.
  bool push(Chunk chunk) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || chunks_.size() < kMaxChunks; });
    if (stopped_) return false;
    chunks_.push_back(std::move(chunk));
    ready_.notify_one();
    return true;
  }

  void finish(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    done_ = true;
    error_ = std::move(error);
    ready_.notify_one();
  }

  // Reader side: nullopt once the walk has ended and everything was taken.
  std::optional<Chunk> pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return done_ || !chunks_.empty(); });
    // The error is looked at only when the queue is empty, so chunks pushed before a failure are
    // still delivered first.
    if (chunks_.empty()) {
      if (error_) std::rethrow_exception(error_);
      return std::nullopt;
    }
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    room_.notify_one();
    return chunk;
  }

  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    room_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<Chunk> chunks_;
  bool done_ = false, stopped_ = false;
  std::exception_ptr error_;
};

class QueueingVisitor final : public WalkVisitor {
 public:
  explicit QueueingVisitor(Channel& channel) : channel_(channel) { chunk_.reserve(kChunkEntries); }

  void visit(const WalkEntry& e) override {
    chunk_.push_back(
        {e.kind, e.relative_path, e.name, e.depth, e.size, e.modified_at, e.created_at});
    if (chunk_.size() == kChunkEntries) send();
  }

  void send() {
    if (chunk_.empty()) return;
    if (!channel_.push(std::move(chunk_))) throw Stopped{};
    // The vector was moved from, so a new one with full capacity takes its place.
    chunk_ = Chunk();
    chunk_.reserve(kChunkEntries);
  }

 private:
  Channel& channel_;
  Chunk chunk_;
};

}  // namespace

void walk_tree_ahead(const std::string& root_path, const std::string& root_name,
                     const ExclusionRules& rules, WalkVisitor& visitor) {
  Channel channel;
  std::thread walker([&] {
    std::exception_ptr error;
    QueueingVisitor queueing(channel);
    try {
      try {
        walk_tree(root_path, root_name, rules, queueing);
      } catch (const Stopped&) {
        // Passed to the outer handler, which skips the send() below: nobody reads any more.
        throw;
      } catch (...) {
        error = std::current_exception();
      }
      // Sends the last, partly filled chunk, also after a walk error. Of 700 entries, visit()
      // sends 512 and this call the other 188.
      queueing.send();
    } catch (const Stopped&) {
    } catch (...) {
      if (!error) error = std::current_exception();
    }
    channel.finish(std::move(error));
  });
  try {
    while (auto chunk = channel.pop()) {
      for (const auto& e : *chunk) {
        WalkEntry entry{e.kind, e.relative_path, e.name,      e.depth,
                        e.size, e.modified_at,   e.created_at};
        visitor.visit(entry);
      }
    }
  } catch (...) {
    // Must come before join(): the walker may be waiting in push() for room that no one will make,
    // and join() would then never return.
    channel.stop();
    walker.join();
    throw;
  }
  walker.join();
}

}  // namespace velmor::scanner
