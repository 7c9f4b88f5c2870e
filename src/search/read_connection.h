// Read connections kept per thread, so repeated searches, counts and folder
// listings skip opening the catalog and preparing their statements again.
// A borrowed connection is used only by the calling thread for one call and
// holds no transaction between calls, so every call still reads the latest
// committed catalog.
#pragma once

#include "db/catalog.h"
#include "util/sqlite.h"

namespace velmor::search {

// The calling thread's read connection to the catalog's file, opened with the
// catalog settings plus the search's memory settings. Reopened when the file
// at the path is no longer the one it was opened on.
sqlite::Connection& thread_read_connection(const db::Catalog& catalog);

}  // namespace velmor::search
