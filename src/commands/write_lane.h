// The commands that write the catalog and run one at a time, in the order
// they arrive, on the dispatcher's write lane: a write sent while an import or
// another long write holds the lock waits in the queue, never on the busy
// time-out, and a queue of writes never takes a worker a read needs.
#pragma once

#include <string_view>

namespace velmor::commands {

// True for the commands that go to the write lane.
bool runs_on_write_lane(std::string_view command);

}  // namespace velmor::commands
