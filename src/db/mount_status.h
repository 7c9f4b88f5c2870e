// Brings the mount status of catalog volumes in line with the volumes
// connected now: a connected one takes the live identity and its root path is
// moved to the new mount point; every other one becomes unmounted. Every
// connected volume takes the update's time, so a list ordered by updated_at
// shows them first. One IMMEDIATE transaction on its own connection; any
// thread.
#pragma once

#include "db/catalog.h"
#include "util/clock.h"
#include "volumes/connected_volumes.h"

namespace velmor::db {

// All or nothing: any failure rolls back every change of the call and throws
// the database's error. When only the times would change and another writer
// holds the lock, nothing is written and the answer is false, at once.
bool sync_mount_status(const Catalog& catalog, const volumes::ConnectedVolumeMap& connected,
                       const WallClock& clock = SystemClock::instance());

}  // namespace velmor::db
