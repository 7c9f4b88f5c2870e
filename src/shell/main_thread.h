// Runs work on the GTK main thread from any thread. The main thread is the one
// that called mark_main_thread() (the process entry does, before the loop).
#pragma once

#include <functional>
#include <future>
#include <type_traits>

namespace velmor::shell {

void mark_main_thread();
bool on_main_thread();

// Queues fn on the main loop; runs it right away when already on the main thread.
void run_on_main(std::function<void()> fn);
// Queues fn and always returns before it runs.
void post_to_main(std::function<void()> fn);

// Runs fn on the main thread and waits for its result.
template <typename Fn>
auto run_on_main_sync(Fn fn) -> std::invoke_result_t<Fn> {
  using R = std::invoke_result_t<Fn>;
  if (on_main_thread()) return fn();
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
  std::future<R> result = task->get_future();
  post_to_main([task] { (*task)(); });
  return result.get();
}

}  // namespace velmor::shell
