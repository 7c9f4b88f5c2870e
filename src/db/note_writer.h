// Writes the one note of an entity (volume, folder or file) on a connection the
// caller holds, so it joins the caller's other statements and transaction.
// Trims the body; an empty body removes the note. Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <string>

#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::db {

// Checks nothing about the entity; a type the table does not allow fails with
// the database's CHECK error and writes nothing.
void write_note(sqlite::Connection& conn, const std::string& entity_type, std::int64_t entity_id,
                const std::string& body, const WallClock& clock = SystemClock::instance());

}  // namespace velmor::db
