// The catalog schema, version 4: the creation batch for a new file, the
// full-text tables with their triggers (which are dropped and recreated at
// run time), and the pieces the migrations reuse. Plain constants; any thread.
#pragma once

namespace velmor::db {

inline constexpr int kSchemaVersion = 4;

// Every table, seed row, index, full-text table and trigger, with IF NOT EXISTS.
extern const char* const kCreationBatch;

// The full-text tables and their three triggers (ai, ad, au), without IF NOT EXISTS.
extern const char* const kCreateFilesFts;
extern const char* const kCreateFoldersFts;

// Drops the triggers, then the table.
extern const char* const kDropFilesFts;
extern const char* const kDropFoldersFts;

// Every secondary index of every table, with IF NOT EXISTS: run at each open
// so that an index left out (by an interrupted first scan) is there again.
extern const char* const kIndexBatch;

// The per-day summary of each volume's file times (volume_day_stats): counts
// and sizes of the present files and of all files per UTC day, time_kind 0
// for modification times and 1 for creation times. With IF NOT EXISTS.
extern const char* const kDayStatsTable;

// The table volume_extension_stats and its index, with IF NOT EXISTS.
extern const char* const kExtensionStatsBlock;

}  // namespace velmor::db
