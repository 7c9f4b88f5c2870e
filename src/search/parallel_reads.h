// Reads of one search split over a few helper threads, each reading through
// its own read connection (read_connection.h) on the snapshot the calling
// thread reads. Called from a search's thread with its read transaction open;
// the helpers are shared by every search of the process.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "db/catalog.h"
#include "util/sqlite.h"

namespace velmor::search {

// One read of a search, given the connection of the thread that runs it.
using PartRead = std::function<void(sqlite::Connection&)>;

// Helper threads the process may use at once: one fewer than the cores, at
// most three, none on a single core.
std::size_t helper_threads();

// Runs the reads on the calling thread (through conn) and on helper threads,
// each thread taking the next read not yet taken, every helper in a read
// transaction that sees what conn's open transaction sees; returns once every
// read is done, rethrowing the first error. To prove the snapshots equal,
// conn's transaction is ended and begun again once the helpers have begun
// theirs: when a commit landed in between, the reads stop, what they read must
// be dropped, conn reads the newest commit, and the result is false. Also
// false, with nothing read and conn untouched, without helper threads or while
// a statement of conn is still running (its transaction could not end).
bool run_together(sqlite::Connection& conn, const db::Catalog& catalog,
                  const std::vector<PartRead>& reads);

// Called, when set, once the helpers have begun their transactions and before
// the snapshots are compared; only tests set it (to commit in between).
std::function<void()>& helpers_began_hook();

}  // namespace velmor::search
