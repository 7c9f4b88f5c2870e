/*
 * Forks so that fn runs in a child, which sends its message back over a pipe, and whatever fn
 * changes in memory stays in the child.
 */
#include "testing/bounded_call.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "testing/message_of.h"

namespace velmor::testing {

std::string bounded_message_of(const std::function<void()>& fn, unsigned seconds) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "(no pipe)";
  const pid_t pid = ::fork();
  if (pid < 0) return "(no fork)";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::alarm(seconds);
    const rlimit memory{rlim_t{4} << 30, rlim_t{4} << 30};
    ::setrlimit(RLIMIT_AS, &memory);
    const std::string message = message_of(fn);
    const ssize_t written = ::write(pipe_fds[1], message.data(), message.size());
    ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string message;
  char buf[4096];
  // Reading to the end before waitpid lets a child whose message is larger than the pipe's buffer
  // finish. The loop ends only because the parent closed its own write end above.
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) message.append(buf, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "(stopped by signal " + std::to_string(WTERMSIG(status)) + ")";
  return message;
}

}  // namespace velmor::testing
