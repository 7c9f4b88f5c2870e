/*
 * Holds the catalog's SQL as constant strings: one batch that creates the whole schema, and
 * smaller ones that create or drop single parts. Shared pieces are macros because adjacent string
 * literals join at compile time, which const char* values cannot do. The creation batch puts
 * tables before the indexes and triggers that name them, and its INSERT OR IGNORE keeps app_meta
 * values already stored. Deleting a volume cascades to its scans, folders, files and statistics
 * when the connection enforces foreign keys; notes and item_tags have no foreign key to their
 * entity, so their rows stay.
 */
#include "db/schema.h"

namespace velmor::db {

namespace {

// One row per volume and extension. WITHOUT ROWID stores the rows in the primary key's own tree,
// so there is no rowid to refer to and the rows of one volume lie together. The counters default
// to 0, but updated_at has no default, so an insert must supply it. IF NOT EXISTS looks only at
// the name: a column added here does not reach a catalog that already has the table. The cascade
// works only on connections with foreign_keys on.
#define VELMOR_EXTENSION_STATS_SQL                                       \
  "CREATE TABLE IF NOT EXISTS volume_extension_stats (\n"                \
  "  volume_id INTEGER NOT NULL,\n"                                      \
  "  extension TEXT NOT NULL,\n"                                         \
  "  total_size INTEGER NOT NULL DEFAULT 0,\n"                           \
  "  file_count INTEGER NOT NULL DEFAULT 0,\n"                           \
  "  updated_at TEXT NOT NULL,\n"                                        \
  "  PRIMARY KEY (volume_id, extension),\n"                              \
  "  FOREIGN KEY (volume_id) REFERENCES volumes(id) ON DELETE CASCADE\n" \
  ") WITHOUT ROWID;\n"

// Lets a query read one volume's extensions from largest to smallest without a sort, with ties in
// extension order: avi 900, jpg 500 and bmp 500 come out as avi, bmp, jpg. The order of the
// columns matters, since volume_id must come first to narrow the scan to one volume. It is kept
// apart from VELMOR_INDEX_SQL so that the extension statistics block can create it together with
// its table, which must exist first.
#define VELMOR_EXTENSION_STATS_INDEX_SQL                                \
  "CREATE INDEX IF NOT EXISTS idx_volume_extension_stats_volume_size\n" \
  "  ON volume_extension_stats(volume_id, total_size DESC, extension ASC);\n"

// Every secondary index of the schema, with IF NOT EXISTS.
#define VELMOR_INDEX_SQL                                                                           \
  "CREATE INDEX IF NOT EXISTS idx_volumes_status ON volumes(status);\n"                            \
  "CREATE INDEX IF NOT EXISTS idx_folders_volume_parent_size ON folders(volume_id, "               \
  "parent_relative_path, total_size DESC);\n"                                                      \
  "CREATE INDEX IF NOT EXISTS idx_files_normalized_name ON files(normalized_name);\n"              \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present ON files(volume_id, is_present);\n"         \
  "CREATE INDEX IF NOT EXISTS idx_files_extension ON files(extension);\n"                          \
  "CREATE INDEX IF NOT EXISTS idx_files_size_bytes ON files(size_bytes);\n"                        \
  "CREATE INDEX IF NOT EXISTS idx_files_created_at_fs ON files(created_at_fs);\n"                  \
  "CREATE INDEX IF NOT EXISTS idx_files_modified_at ON files(modified_at);\n"                      \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_modified_at ON files(volume_id, modified_at);\n"    \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_created_at_fs ON files(volume_id, "                 \
  "created_at_fs);\n"                                                                              \
  "CREATE INDEX IF NOT EXISTS idx_files_present_modified_at ON files(is_present, modified_at);\n"  \
  "CREATE INDEX IF NOT EXISTS idx_files_present_created_at_fs ON files(is_present, "               \
  "created_at_fs);\n"                                                                              \
  "CREATE INDEX IF NOT EXISTS idx_files_present_modified_size ON files(is_present, modified_at, "  \
  "size_bytes);\n"                                                                                 \
  "CREATE INDEX IF NOT EXISTS idx_files_present_created_size ON files(is_present, created_at_fs, " \
  "size_bytes);\n"                                                                                 \
  "CREATE INDEX IF NOT EXISTS idx_files_present_size ON files(is_present, size_bytes DESC);\n"     \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_size ON files(volume_id, is_present, "      \
  "size_bytes DESC);\n"                                                                            \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_folder_present ON files(volume_id, folder_id, "     \
  "is_present);\n"                                                                                 \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_folder_size ON files(volume_id, "           \
  "is_present, folder_id, size_bytes);\n"                                                          \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_folder_name ON files(volume_id, folder_id, "        \
  "name);\n"                                                                                       \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_modified_at ON files(volume_id, "           \
  "is_present, modified_at DESC);\n"                                                               \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_created_at_fs ON files(volume_id, "         \
  "is_present, created_at_fs DESC);\n"                                                             \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_extension_modified ON files(volume_id, "    \
  "is_present, extension, modified_at DESC);\n"                                                    \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_present_extension_created ON files(volume_id, "     \
  "is_present, extension, created_at_fs DESC);\n"                                                  \
  "CREATE INDEX IF NOT EXISTS idx_files_volume_relative_null ON files(volume_id, relative_path) "  \
  "WHERE folder_id IS NULL;\n"                                                                     \
  "CREATE INDEX IF NOT EXISTS idx_files_name_nocase ON files(name COLLATE NOCASE);\n"              \
  "CREATE INDEX IF NOT EXISTS idx_folders_volume_path ON folders(volume_id, relative_path);\n"     \
  "CREATE INDEX IF NOT EXISTS idx_folders_volume_parent_name ON folders(volume_id, "               \
  "parent_relative_path, name);\n"                                                                 \
  "CREATE INDEX IF NOT EXISTS idx_folders_name_nocase ON folders(name COLLATE NOCASE);\n"          \
  "CREATE INDEX IF NOT EXISTS idx_scans_volume_started ON scans(volume_id, started_at);\n"         \
  "CREATE INDEX IF NOT EXISTS idx_smart_folders_name ON smart_folders(name);\n"                    \
  "CREATE INDEX IF NOT EXISTS idx_item_tags_entity ON item_tags(entity_type, entity_id);\n"        \
  "CREATE INDEX IF NOT EXISTS idx_item_tags_tag ON item_tags(tag_id);\n"

// One row per volume, time kind and day, stored in key order, so a range of days for one volume
// and one kind is a single contiguous read and needs no further index. Changing the order of the
// key columns would lose that. Neither time_kind nor day has a CHECK, so the table takes whatever
// integers are written, and writers and readers must agree on their meaning. The four counters
// default to 0, so an insert may name only the key.
#define VELMOR_DAY_STATS_SQL                                             \
  "CREATE TABLE IF NOT EXISTS volume_day_stats (\n"                      \
  "  volume_id INTEGER NOT NULL,\n"                                      \
  "  time_kind INTEGER NOT NULL,\n"                                      \
  "  day INTEGER NOT NULL,\n"                                            \
  "  present_count INTEGER NOT NULL DEFAULT 0,\n"                        \
  "  present_size INTEGER NOT NULL DEFAULT 0,\n"                         \
  "  all_count INTEGER NOT NULL DEFAULT 0,\n"                            \
  "  all_size INTEGER NOT NULL DEFAULT 0,\n"                             \
  "  PRIMARY KEY (volume_id, time_kind, day),\n"                         \
  "  FOREIGN KEY (volume_id) REFERENCES volumes(id) ON DELETE CASCADE\n" \
  ") WITHOUT ROWID;\n"

// IFNE must be a string literal, either empty or ending in a space, because it is joined directly
// to the name after it. The FTS table has external content: it keeps only the index and reads
// column values from files by id, so the triggers must mirror every change. The 'delete' command
// needs exactly the values that were indexed, hence old.*, and an update must remove the old entry
// before adding the new one. Updates that set neither indexed column, such as one of is_present,
// skip the index. Trigrams allow substring search from three characters: "photo" yields pho, hot,
// oto.
#define VELMOR_FILES_FTS_SQL(IFNE)                                                            \
  "CREATE VIRTUAL TABLE " IFNE                                                                \
  "files_name_fts USING fts5(\n"                                                              \
  "  normalized_name, modified_at, content='files', content_rowid='id', tokenize='trigram'\n" \
  ");\n"                                                                                      \
  "CREATE TRIGGER " IFNE                                                                      \
  "files_name_fts_ai AFTER INSERT ON files BEGIN\n"                                           \
  "  INSERT INTO files_name_fts(rowid, normalized_name, modified_at)\n"                       \
  "  VALUES (new.id, new.normalized_name, new.modified_at);\n"                                \
  "END;\n"                                                                                    \
  "CREATE TRIGGER " IFNE                                                                      \
  "files_name_fts_ad AFTER DELETE ON files BEGIN\n"                                           \
  "  INSERT INTO files_name_fts(files_name_fts, rowid, normalized_name, modified_at)\n"       \
  "  VALUES ('delete', old.id, old.normalized_name, old.modified_at);\n"                      \
  "END;\n"                                                                                    \
  "CREATE TRIGGER " IFNE                                                                      \
  "files_name_fts_au AFTER UPDATE OF normalized_name, modified_at ON files BEGIN\n"           \
  "  INSERT INTO files_name_fts(files_name_fts, rowid, normalized_name, modified_at)\n"       \
  "  VALUES ('delete', old.id, old.normalized_name, old.modified_at);\n"                      \
  "  INSERT INTO files_name_fts(rowid, normalized_name, modified_at)\n"                       \
  "  VALUES (new.id, new.normalized_name, new.modified_at);\n"                                \
  "END;\n"

// Works as the files index does, with the same rule for IFNE, but indexes the folder's name as
// stored, since folders has no normalized column; the trigram tokenizer ignores case by default.
// Only an update that sets name touches the index, so a new relative_path or size costs nothing
// here. A new column must be added to the table, to all three triggers and to the UPDATE OF list
// together, or the 'delete' command would no longer match what was indexed.
#define VELMOR_FOLDERS_FTS_SQL(IFNE)                                                         \
  "CREATE VIRTUAL TABLE " IFNE                                                               \
  "folders_name_fts USING fts5(\n"                                                           \
  "  name, content='folders', content_rowid='id', tokenize='trigram'\n"                      \
  ");\n"                                                                                     \
  "CREATE TRIGGER " IFNE                                                                     \
  "folders_name_fts_ai AFTER INSERT ON folders BEGIN\n"                                      \
  "  INSERT INTO folders_name_fts(rowid, name) VALUES (new.id, new.name);\n"                 \
  "END;\n"                                                                                   \
  "CREATE TRIGGER " IFNE                                                                     \
  "folders_name_fts_ad AFTER DELETE ON folders BEGIN\n"                                      \
  "  INSERT INTO folders_name_fts(folders_name_fts, rowid, name) VALUES ('delete', old.id, " \
  "old.name);\n"                                                                             \
  "END;\n"                                                                                   \
  "CREATE TRIGGER " IFNE                                                                     \
  "folders_name_fts_au AFTER UPDATE OF name ON folders BEGIN\n"                              \
  "  INSERT INTO folders_name_fts(folders_name_fts, rowid, name) VALUES ('delete', old.id, " \
  "old.name);\n"                                                                             \
  "  INSERT INTO folders_name_fts(rowid, name) VALUES (new.id, new.name);\n"                 \
  "END;\n"

}  // namespace

// auto_vacuum = FULL has no effect here, and catalogs keep auto_vacuum 0 on
// purpose: every connection switches the new file to WAL before this batch
// runs, and once the file is in WAL mode its vacuum mode is fixed.
const char* const kCreationBatch =
    "PRAGMA auto_vacuum = FULL;\n"
    "CREATE TABLE IF NOT EXISTS volumes (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  uuid TEXT NOT NULL UNIQUE,\n"
    "  signature TEXT NOT NULL UNIQUE,\n"
    "  name TEXT NOT NULL,\n"
    "  filesystem TEXT NOT NULL,\n"
    "  mount_point TEXT NOT NULL,\n"
    "  root_path TEXT NOT NULL,\n"
    "  status TEXT NOT NULL DEFAULT 'mounted' CHECK(status IN ('mounted', 'unmounted')),\n"
    "  color TEXT,\n"
    "  label TEXT,\n"
    "  storage_type TEXT,\n"
    "  device_total_space INTEGER NOT NULL DEFAULT 0,\n"
    "  file_count INTEGER NOT NULL DEFAULT 0,\n"
    "  folder_count INTEGER NOT NULL DEFAULT 0,\n"
    "  total_size INTEGER NOT NULL DEFAULT 0,\n"
    "  last_scanned_at TEXT,\n"
    "  index_store_size INTEGER NOT NULL DEFAULT 1,\n"
    "  index_store_modified INTEGER NOT NULL DEFAULT 1,\n"
    "  index_store_created INTEGER NOT NULL DEFAULT 1,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS scans (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  volume_id INTEGER NOT NULL,\n"
    "  started_at TEXT NOT NULL,\n"
    "  finished_at TEXT,\n"
    "  scanned_files INTEGER NOT NULL DEFAULT 0,\n"
    "  scanned_folders INTEGER NOT NULL DEFAULT 0,\n"
    "  scanned_bytes INTEGER NOT NULL DEFAULT 0,\n"
    "  status TEXT NOT NULL CHECK(status IN ('running', 'completed', 'failed')),\n"
    "  FOREIGN KEY (volume_id) REFERENCES volumes(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS folders (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  volume_id INTEGER NOT NULL,\n"
    "  relative_path TEXT NOT NULL,\n"
    "  parent_relative_path TEXT,\n"
    "  name TEXT NOT NULL,\n"
    "  depth INTEGER NOT NULL,\n"
    "  total_size INTEGER NOT NULL DEFAULT 0,\n"
    "  file_count INTEGER NOT NULL DEFAULT 0,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL,\n"
    "  last_seen_scan_id INTEGER,\n"
    "  is_present INTEGER NOT NULL DEFAULT 1,\n"
    "  UNIQUE(volume_id, relative_path),\n"
    "  FOREIGN KEY (volume_id) REFERENCES volumes(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS files (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  volume_id INTEGER NOT NULL,\n"
    "  relative_path TEXT NOT NULL,\n"
    "  folder_id INTEGER REFERENCES folders(id),\n"
    "  name TEXT NOT NULL,\n"
    "  extension TEXT NOT NULL DEFAULT '',\n"
    "  normalized_name TEXT NOT NULL,\n"
    "  size_bytes INTEGER NOT NULL DEFAULT 0,\n"
    "  modified_at INTEGER,\n"
    "  created_at_fs INTEGER,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL,\n"
    "  last_seen_scan_id INTEGER,\n"
    "  is_present INTEGER NOT NULL DEFAULT 1,\n"
    "  UNIQUE(volume_id, relative_path),\n"
    "  FOREIGN KEY (volume_id) REFERENCES volumes(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS tags (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  name TEXT NOT NULL UNIQUE,\n"
    "  color TEXT,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS notes (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  entity_type TEXT NOT NULL CHECK(entity_type IN ('volume', 'file', 'folder')),\n"
    "  entity_id INTEGER NOT NULL,\n"
    "  body TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL,\n"
    "  UNIQUE(entity_type, entity_id)\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS item_tags (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  tag_id INTEGER NOT NULL,\n"
    "  entity_type TEXT NOT NULL CHECK(entity_type IN ('file', 'folder')),\n"
    "  entity_id INTEGER NOT NULL,\n"
    "  created_at TEXT NOT NULL,\n"
    "  UNIQUE(tag_id, entity_type, entity_id),\n"
    "  FOREIGN KEY (tag_id) REFERENCES tags(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS smart_folders (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  name TEXT NOT NULL UNIQUE,\n"
    "  query TEXT NOT NULL DEFAULT '',\n"
    "  volume_uuid TEXT,\n"
    "  tag_ids_json TEXT NOT NULL DEFAULT '[]',\n"
    "  extensions_json TEXT NOT NULL DEFAULT '[]',\n"
    "  min_size_bytes INTEGER,\n"
    "  max_size_bytes INTEGER,\n"
    "  modified_after TEXT,\n"
    "  modified_before TEXT,\n"
    "  modified_within_amount INTEGER,\n"
    "  modified_within_unit TEXT,\n"
    "  include_missing INTEGER NOT NULL DEFAULT 0,\n"
    "  item_types_json TEXT NOT NULL DEFAULT '[\"file\",\"folder\"]',\n"
    "  sort_by TEXT NOT NULL DEFAULT 'modified',\n"
    "  sort_direction TEXT NOT NULL DEFAULT 'desc',\n"
    "  include_tagged_folder_descendants INTEGER NOT NULL DEFAULT 0,\n"
    "  folder_paths_json TEXT NOT NULL DEFAULT '[]',\n"
    "  color TEXT,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS app_meta (\n"
    "  key TEXT PRIMARY KEY,\n"
    "  value TEXT NOT NULL\n"
    ");\n" VELMOR_EXTENSION_STATS_SQL VELMOR_DAY_STATS_SQL
    "INSERT OR IGNORE INTO app_meta (key, value) VALUES ('name_fts_ready', '1');\n"
    "INSERT OR IGNORE INTO app_meta (key, value) VALUES ('folder_name_fts_ready', "
    "'1');\n" VELMOR_INDEX_SQL VELMOR_EXTENSION_STATS_INDEX_SQL VELMOR_FILES_FTS_SQL(
        "IF NOT EXISTS ") VELMOR_FOLDERS_FTS_SQL("IF NOT EXISTS ");

// Without IF NOT EXISTS this fails if the table or one of its triggers is still there, so
// kDropFilesFts has to run first on a catalog that has them. It indexes no rows that files already
// holds: the triggers see only later changes, and existing rows need a separate fill, such as the
// FTS5 'rebuild' command.
const char* const kCreateFilesFts = VELMOR_FILES_FTS_SQL("");
// The same rules hold for folders: run kDropFoldersFts first where the index exists, and fill in
// the existing rows separately. The statements name the folders table, so it must already be
// there.
const char* const kCreateFoldersFts = VELMOR_FOLDERS_FTS_SQL("");

// The triggers belong to files, not to the FTS table, so dropping that table alone would leave
// them behind, and the next insert into files would fail on the missing table. They therefore go
// first. IF EXISTS lets the batch run on a catalog where some or all of these objects are already
// gone. The rows of files are untouched, and so is the name_fts_ready entry in app_meta.
const char* const kDropFilesFts =
    "DROP TRIGGER IF EXISTS files_name_fts_ai;\n"
    "DROP TRIGGER IF EXISTS files_name_fts_ad;\n"
    "DROP TRIGGER IF EXISTS files_name_fts_au;\n"
    "DROP TABLE IF EXISTS files_name_fts;\n";
// Drops the triggers before the table for the same reason: a trigger left on folders would make
// later inserts, deletes and renames fail. The folder_name_fts_ready entry in app_meta is not
// changed here.
const char* const kDropFoldersFts =
    "DROP TRIGGER IF EXISTS folders_name_fts_ai;\n"
    "DROP TRIGGER IF EXISTS folders_name_fts_ad;\n"
    "DROP TRIGGER IF EXISTS folders_name_fts_au;\n"
    "DROP TABLE IF EXISTS folders_name_fts;\n";

// Needs all the indexed tables, volume_extension_stats included, and creates only the indexes that
// are missing. The match is by name, so an index whose columns change needs a new name or a drop
// first. Indexes that SQLite makes for UNIQUE and PRIMARY KEY constraints are not listed, as they
// come with their tables. The partial index on files serves only queries that restrict folder_id
// to NULL.
const char* const kIndexBatch = VELMOR_INDEX_SQL VELMOR_EXTENSION_STATS_INDEX_SQL;

// The same text as in the creation batch, so the table has one definition whichever way it is
// made. It creates an empty table and computes no statistics from existing files; where the table
// exists, it does nothing.
const char* const kDayStatsTable = VELMOR_DAY_STATS_SQL;

// The table comes before its index, which could not be created without it. Both use IF NOT EXISTS,
// so a catalog that has the table but lacks the index gains just the index and keeps its rows. No
// statistics are filled in.
const char* const kExtensionStatsBlock =
    VELMOR_EXTENSION_STATS_SQL VELMOR_EXTENSION_STATS_INDEX_SQL;

}  // namespace velmor::db
