// Brings the mount status of catalog volumes in line with the volumes
// connected now: a connected one takes the live identity and its root path is
// moved to the new mount point; every other one becomes unmounted. Writes
// only when a row changes, then in one IMMEDIATE transaction on its own
// connection; any thread.
#pragma once

#include "db/catalog.h"
#include "util/clock.h"
#include "volumes/connected_volumes.h"

namespace velmor::db {

// All or nothing: any failure rolls back every change of the call and throws
// the database's error.
void sync_mount_status(const Catalog& catalog, const volumes::ConnectedVolumeMap& connected,
                       const WallClock& clock = SystemClock::instance());

}  // namespace velmor::db
