// Search benchmark: builds a large generated catalog once, then measures warm
// latencies of the search, count, listing and statistics queries and of
// plocate on the same paths. A tool, not part of the product. The catalog's
// summaries come from the core's own code, as an import writes them, and are
// checked against the rows before anything is timed.
//
//   search_bench build CATALOG PATHS_TXT [--files N] [--volumes V]
//   search_bench check CATALOG
//   search_bench run CATALOG [--plocate-db DB] [--only TEXT]
#include <sys/resource.h>
#include <time.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "db/catalog.h"
#include "db/schema.h"
#include "db/search_index.h"
#include "db/volume_summaries.h"
#include "packages/imported_totals.h"
#include "search/catalog_stats.h"
#include "search/disk_map.h"
#include "search/folder_contents.h"
#include "search/search.h"
#include "search/timeline.h"
#include "util/text.h"

namespace {

using namespace velmor;

// The name mix of the shared tree generator.
const std::vector<std::string> kWords = {
    "report", "budget", "invoice", "photo",   "holiday", "draft",  "final",  "backup", "scan",
    "notes",  "music",  "video",   "project", "archive", "summer", "winter", "family", "school",
    "work",   "client", "meeting", "slides",  "thesis",  "résumé", "café",   "año",    "straße",
    "naïve",  "mañana", "łódź",    "ωμέγα",   "данные",  "東京",   "写真",   "データ"};

// Weights are made by repetition: each extension is stored as many times as its number says, so an
// even pick from the list follows them. The numbers add up to 75, which gives jpg 20 of 75, about
// 27%, and no extension 2 of 75.
std::vector<std::string> make_exts() {
  std::vector<std::string> e;
  auto add = [&](const char* x, int n) { e.insert(e.end(), n, x); };
  add("jpg", 20);
  add("png", 6);
  add("pdf", 8);
  add("docx", 4);
  add("txt", 6);
  add("mp3", 6);
  add("mp4", 4);
  add("mkv", 2);
  add("zip", 3);
  add("tar.gz", 1);
  add("xlsx", 2);
  add("json", 3);
  add("cpp", 3);
  add("h", 2);
  add("heic", 2);
  add("raw", 1);
  add("", 2);
  return e;
}

// All randomness comes from this one engine, and the distributions in its methods are made anew
// for each call. The data therefore depends on the seed and on the order of the draws: one draw
// added, removed or moved changes everything generated after it.
struct Rng {
  std::mt19937_64 gen;
  explicit Rng(std::uint64_t seed) : gen(seed) {}
  // Both ends are included, so lo must not be above hi.
  std::int64_t range(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(gen);
  }
  double real() { return std::uniform_real_distribution<double>(0, 1)(gen); }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    // The list must not be empty, as the upper bound would then be -1.
    return v[static_cast<std::size_t>(range(0, static_cast<std::int64_t>(v.size()) - 1))];
  }
};

// Raises an ASCII letter that follows anything but a letter, so "summer_photo07" becomes
// "Summer_Photo07". Bytes with the high bit set count as letters: "résumé" becomes "Résumé" and
// not "RéSumé", and a word that starts with such a byte stays as it is.
std::string title_case(const std::string& s) {
  std::string out = s;
  bool start = true;
  for (auto& c : out) {
    if (c >= 'a' && c <= 'z' && start) c = static_cast<char>(c - 32);
    start = !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80));
  }
  return out;
}

// Joins one to three words with a single kind of separator, adds a four-digit number to half of
// the names and title-cases a tenth of them, for example "summer-photo0042.jpg". The extension is
// added last and keeps its case. Names can repeat, so the caller must deal with duplicates.
std::string make_name(Rng& rng, const std::string& ext) {
  const char* seps[] = {"_", "-", " "};
  const auto n = rng.range(1, 3);
  const std::string sep = seps[rng.range(0, 2)];
  std::string base;
  for (std::int64_t i = 0; i < n; ++i) base += (i ? sep : "") + rng.pick(kWords);
  if (rng.real() < 0.5) base += fmt::format("{:04}", rng.range(1, 9999));
  if (rng.real() < 0.1) base = title_case(base);
  return ext.empty() ? base : base + "." + ext;
}

// The id stays 0 until the row is inserted, and the file rows then use it as their folder_id. The
// root has the path "." and an empty parent.
struct Folder {
  std::string path, parent, name;
  int depth = 0;
  std::int64_t id = 0;
};

// Takes the text after the last dot, in lower case: "a.tar.gz" gives "gz". A name without a dot,
// or whose only dot is its first character, has no extension.
std::string extension_of(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return util::unicode_lower(name.substr(dot + 1));
}

// Makes each volume's folders and files in memory first and then writes them in one transaction,
// so a volume's rows must fit in memory. Indexes, planner statistics and full-text tables come
// after all volumes, in that order.
void build(const std::string& db_path, const std::string& paths_txt, std::int64_t files,
           int volumes) {
  // The log and shared-memory files go together with the database; a log left behind would belong
  // to a database file that no longer exists.
  std::filesystem::remove(db_path);
  std::filesystem::remove(db_path + "-wal");
  std::filesystem::remove(db_path + "-shm");
  auto catalog = db::open_catalog(db_path);
  auto conn = db::open_catalog_connection(catalog);
  // With synchronous off SQLite does not wait for the disk, so a power cut can ruin the file; that
  // is acceptable for a catalog that can be built again. A negative cache size is in KiB: 1048576
  // KiB is 1 GiB.
  conn.exec("PRAGMA synchronous = OFF; PRAGMA cache_size = -1048576;");
  // Indexes are created after the load, which is much faster than keeping them.
  std::vector<std::string> index_sql;
  {
    // Indexes that SQLite makes itself for a primary key or a UNIQUE rule have no SQL text and
    // cannot be dropped, so the query leaves them out. The saved text is what creates the others
    // again after the load.
    auto stmt = conn.prepare(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND "
        "tbl_name IN ('files', 'folders')");
    std::vector<std::string> names;
    while (stmt.step()) {
      names.push_back(stmt.get_text(0));
      index_sql.push_back(stmt.get_text(1));
    }
    // The names were collected first so that no index is dropped while the query is still reading
    // the schema table.
    for (const auto& n : names) conn.exec("DROP INDEX " + n);
  }
  conn.exec(db::kDropFilesFts);
  conn.exec(db::kDropFoldersFts);
  const auto exts = make_exts();
  // The seed is fixed, so the same arguments give the same tree again with the same standard
  // library, and results can be compared between builds of the catalog.
  Rng rng(1);
  std::ofstream paths(paths_txt);
  const std::string now = "2024-01-01T00:00:00+00:00";
  // Whole division drops the rest: 10 files on 3 volumes become 3 on each, 9 in all.
  const std::int64_t per_volume = files / volumes;
  for (int v = 0; v < volumes; ++v) {
    const std::string uuid = fmt::format("bench-{}", v);
    const std::string root = fmt::format("/mnt/bench{}", v);
    conn.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES (?1, ?1, ?2, 'ext4', ?3, ?3, ?4, ?4)",
        uuid, fmt::format("Disk {}", v), root, now);
    const auto volume_id = conn.last_insert_rowid();
    std::vector<Folder> folders{{".", "", fmt::format("Disk {}", v), 0}};
    std::map<std::string, std::size_t> index{{".", 0}};
    // One folder for every ten files, the root included. The defaults of 10,000,000 files on 5
    // volumes give 2,000,000 files and 200,000 folders on each.
    const std::int64_t want = std::max<std::int64_t>(1, per_volume / 10);
    while (static_cast<std::int64_t>(folders.size()) < want) {
      // This reference points into the vector that grows below. The new folder must be complete
      // before push_back, which can move the elements and leave the reference dangling.
      const auto& parent = rng.pick(folders);
      // Folders go at most 6 levels deep. The loop still ends, because the root and other shallow
      // folders can be drawn on a later turn.
      if (parent.depth >= 6) continue;
      std::string name = make_name(rng, "");
      std::string path = parent.path == "." ? name : parent.path + "/" + name;
      // A path already in use gets the current folder count as a suffix, on the name and the path
      // alike, so that the path still ends in the name.
      if (index.count(path)) {
        name += fmt::format(" {}", folders.size());
        path += fmt::format(" {}", folders.size());
      }
      Folder f{path, parent.path, name, parent.depth + 1};
      index[path] = folders.size();
      folders.push_back(f);
    }
    // Volume 0 has one folder with 100,000 files for the listing benchmark.
    std::size_t big = 0;
    // It is added after the random folders, so its position equals want. The random file placement
    // draws from 0 to want - 1 and so never puts a file here.
    if (v == 0) {
      big = folders.size();
      index["bigdir"] = big;
      folders.push_back({"bigdir", ".", "bigdir", 1});
    }
    struct FileRow {
      std::size_t folder;
      std::string name;
      std::int64_t size, mtime;
    };
    std::vector<FileRow> rows;
    rows.reserve(static_cast<std::size_t>(per_volume));
    // The logarithm of the size has mean 10 and deviation 2.5, so half of the files are below
    // about 22,000 bytes while a few are huge. The remainder taken below keeps every size under 4
    // GiB.
    std::lognormal_distribution<double> sizes(10, 2.5);
    std::unordered_set<std::string> taken;
    for (std::int64_t i = 0; i < per_volume; ++i) {
      // The first 100,000 files of volume 0 go into the big folder. If the volume has fewer files
      // than that, all of them do and its other folders stay empty.
      const std::size_t folder =
          (v == 0 && i < 100000)
              ? big
              : static_cast<std::size_t>(rng.range(0, static_cast<std::int64_t>(want - 1)));
      std::string name = make_name(rng, rng.pick(exts));
      // The key is the folder's position and the name, so the same name may occur in different
      // folders. A repeated name gets the file's number in front, where it leaves the extension
      // alone.
      if (!taken.insert(fmt::format("{}/{}", folder, name)).second) {
        name = fmt::format("{}-{}", i, name);
      }
      const auto size = static_cast<std::int64_t>(sizes(rng.gen)) % (std::int64_t{4} << 30);
      // Modification times run from 1500000000 to 1750000000, which is July 2017 to June 2025. The
      // one-day filter in run() must lie inside this span to find anything.
      rows.push_back({folder, std::move(name), size, 1500000000 + rng.range(0, 250000000)});
    }
    // One transaction for the whole volume spares a commit for each row and stores the rows and
    // their summaries together.
    sqlite::Transaction tx(conn);
    {
      auto ins = conn.prepare(
          "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
          "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)");
      for (auto& f : folders) {
        ins.bind(1, volume_id).bind(2, f.path);
        if (f.path == ".") {
          // The root has no parent, which the table holds as NULL and not as an empty text.
          ins.bind(3, nullptr);
        } else {
          ins.bind(3, f.parent);
        }
        ins.bind(4, f.name).bind(5, f.depth).bind(6, now);
        ins.execute();
        // A statement must be reset before it can run again. Its bindings survive the reset, so
        // each turn binds every parameter anew, the NULL parent included.
        ins.reset();
        // Must be read right after the insert, since the next insert on this connection replaces
        // it.
        f.id = conn.last_insert_rowid();
        paths << root << "/" << (f.path == "." ? "" : f.path) << "\n";
      }
    }
    // The totals and summaries the import writes for the rows it stores.
    packages::ImportedTotals totals;
    {
      auto ins = conn.prepare(
          "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, "
          "normalized_name, size_bytes, modified_at, created_at_fs, created_at, updated_at, "
          "is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, ?9, ?9, ?10)");
      std::int64_t k = 0;
      for (const auto& r : rows) {
        const auto& f = folders[r.folder];
        const std::string rel = f.path == "." ? r.name : f.path + "/" + r.name;
        ins.bind(1, volume_id).bind(2, rel).bind(3, f.id).bind(4, r.name);
        const std::string extension = extension_of(r.name);
        // Files 100, 200, 300 and so on of each volume are stored as missing, which is 1%. Their
        // paths still go into the text file, so plocate counts them.
        const bool present = (++k % 100) != 0;
        ins.bind(5, extension).bind(6, util::normalize_name(r.name));
        ins.bind(7, r.size).bind(8, r.mtime).bind(9, now).bind(10, present);
        ins.execute();
        ins.reset();
        // Must get the same values as the row just inserted, with nullopt for the NULL creation
        // time. Otherwise check_summaries finds a difference and refuses the catalog.
        totals.add_file(rel, extension, r.size, r.mtime, std::nullopt, present);
        paths << root << "/" << rel << "\n";
      }
    }
    totals.write(conn, volume_id, now);
    tx.commit();
    std::cerr << fmt::format("volume {}: {} folders, {} files\n", v, folders.size(), rows.size());
  }
  for (const auto& sql : index_sql) conn.exec(sql);
  std::cerr << "indexes created\n";
  // Runs after the indexes exist, so that the planner's statistics cover them.
  conn.exec("ANALYZE");
  // The full-text builders take the catalog and not this connection, which is closed before they
  // start.
  conn.close();
  db::rebuild_files_name_fts(catalog);
  db::rebuild_folders_name_fts(catalog);
  std::cerr << "full-text indexes built\n";
}

// Every volume's day summary against one computed from its rows by the same
// code; a mismatch is named with the volume and its file counts. The timeline
// reads only the summary, so a stale one would be timed as an empty answer.
void check_summaries(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  std::map<std::int64_t, std::string> volumes;
  {
    auto stmt = conn.prepare("SELECT id, uuid FROM volumes");
    while (stmt.step()) volumes[stmt.get_int64(0)] = stmt.get_text(1);
  }
  // Without volumes the comparison below would have nothing to compare and would pass an empty
  // catalog.
  if (volumes.empty()) throw Error("the catalog holds no volume");
  // One pass over the table in its own order: no random reads through an index.
  std::map<std::int64_t, db::DaySummary> from_rows;
  {
    auto rows = conn.prepare(
        "SELECT volume_id, modified_at, created_at_fs, size_bytes, is_present FROM files");
    while (rows.step()) {
      from_rows[rows.get_int64(0)].add(rows.get_opt_int64(1), rows.get_opt_int64(2),
                                       rows.get_int64(3), rows.get_int64(4) == 1);
    }
  }
  // Counts files over the entries of time kind 0, the modification days. It serves only the error
  // text.
  auto modified_count = [](const auto& days) {
    std::int64_t n = 0;
    for (const auto& [key, d] : days) n += key.first == 0 ? d.all_count : 0;
    return n;
  };
  for (const auto& [id, uuid] : volumes) {
    std::map<std::pair<int, std::int64_t>, db::DaySummary::Totals> stored;
    auto rows = conn.prepare(
        "SELECT time_kind, day, present_count, present_size, all_count, all_size FROM "
        "volume_day_stats WHERE volume_id = ?1");
    rows.bind(1, id);
    while (rows.step()) {
      stored[{static_cast<int>(rows.get_int64(0)), rows.get_int64(1)}] = {
          rows.get_int64(2), rows.get_int64(3), rows.get_int64(4), rows.get_int64(5)};
    }
    // For a volume without files the index operator makes an empty summary, so any stored day of
    // that volume counts as a mismatch.
    const auto& expected = from_rows[id].days();
    // With both ends given, std::equal also fails when the lengths differ, so a missing or an
    // extra day is found. It compares place by place and needs both sides in the same order, by
    // time kind and then day.
    const bool same = std::equal(stored.begin(), stored.end(), expected.begin(), expected.end(),
                                 [](const auto& a, const auto& b) {
                                   return a.first == b.first &&
                                          a.second.present_count == b.second.present_count &&
                                          a.second.present_size == b.second.present_size &&
                                          a.second.all_count == b.second.all_count &&
                                          a.second.all_size == b.second.all_size;
                                 });
    if (!same) {
      throw Error(fmt::format(
          "the day summary of volume {} does not match its rows ({} files by modification day "
          "stored, {} in the rows): build the catalog again",
          uuid, modified_count(stored), modified_count(expected)));
    }
  }
}

// Times are in milliseconds. The result is what the last run returned, a count that lets two
// queries be compared for their answers as well as their speed.
struct Figures {
  double median = 0, p95 = 0, cpu = 0;
  std::int64_t result = 0;
  int runs = 0;
};

// CPU time of this process (the search's helper threads included) and of
// finished child processes: on a shared, loaded machine it moves much less
// than the wall time between runs.
double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  rusage children{};
  // The system adds a child's time here only once the child has been waited for, which pclose does
  // in run_command. The plocate runs are therefore included.
  getrusage(RUSAGE_CHILDREN, &children);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
  };
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6 +
         ms(children.ru_utime) + ms(children.ru_stime);
}

// Runs the query once untimed, then up to 20 times. It stops early once 20 seconds have passed,
// but not before three runs: a query of 9 seconds is timed 3 times, one of 10 milliseconds 20
// times.
Figures measure(const std::function<std::int64_t()>& fn) {
  fn();  // warm-up
  std::vector<double> ms, cpu;
  std::int64_t result = 0;
  const auto start = std::chrono::steady_clock::now();
  while (ms.size() < 20) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_ms();
    result = fn();
    cpu.push_back(cpu_ms() - c0);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (ms.size() >= 3 && std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
      break;
  }
  // The two lists are sorted on their own, so the median CPU time and the median wall time may
  // come from different runs.
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  Figures f;
  // With an even number of runs this takes the upper of the two middle values: of 20 runs, index
  // 10, the 11th smallest.
  f.median = ms[ms.size() / 2];
  // With 20 runs the index is 20 * 95 / 100 = 19, and with 3 runs it is 2. For the at most 20 runs
  // made here the figure is thus the slowest run.
  f.p95 = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 95 / 100))];
  f.cpu = cpu[cpu.size() / 2];
  f.result = result;
  f.runs = static_cast<int>(ms.size());
  return f;
}

// Returns the number on the last line when the command holds " -c ", and the number of lines
// otherwise. The result is -1 if the pipe cannot be opened. A command the shell cannot find prints
// nothing to the pipe and gives 0, so a plocate result of 0 may mean that it is not installed.
std::int64_t run_command(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::int64_t lines = 0, last = 0;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    ++lines;
    last = std::atoll(buf);
  }
  pclose(p);
  return cmd.find(" -c ") != std::string::npos ? last : lines;
}

void report(const std::string& what, const Figures& f) {
  std::cout << fmt::format("{:<58} {:>10.2f} {:>10.2f} {:>10.2f} {:>10} {:>5}\n", what, f.median,
                           f.p95, f.cpu, f.result, f.runs)
            << std::flush;
}

// Text from --only that a query's name must contain; empty lets all of them run. It must be set
// before run() starts.
std::string g_only;

// Measures and reports one query unless --only names another.
void timed(const std::string& what, const std::function<std::int64_t()>& fn) {
  if (!g_only.empty() && what.find(g_only) == std::string::npos) return;
  report(what, measure(fn));
}

void run(const std::string& db_path, const std::string& plocate_db) {
  // Opening builds what a catalog of an older build lacks (indexes, summaries).
  db::Catalog catalog = db::open_catalog(db_path);
  // A mismatch throws here, before the first query is timed.
  check_summaries(catalog);
  auto conn = db::open_catalog_connection(catalog);
  // The name bench-0 is the uuid that build() gives its first volume. The big folder is left out
  // because it has no folders below it and would not show the cost of a subtree.
  const auto big_subtree = conn.query_one<std::string>(
      "SELECT relative_path FROM folders WHERE volume_id = (SELECT id FROM volumes WHERE uuid = "
      "'bench-0') AND depth = 1 AND relative_path <> 'bigdir' ORDER BY file_count DESC LIMIT 1");
  const auto folder_filter = conn.query_one<std::string>(
      "SELECT relative_path FROM folders WHERE volume_id = (SELECT id FROM volumes WHERE uuid = "
      "'bench-0') AND depth = 2 ORDER BY file_count DESC LIMIT 1");
  // A folder of about 2,000 files below it: few matches of a common term pass.
  const auto small_folder = conn.query_one<std::string>(
      "SELECT relative_path FROM folders WHERE volume_id = (SELECT id FROM volumes WHERE uuid = "
      "'bench-0') AND depth = 3 ORDER BY ABS(file_count - 2000), relative_path LIMIT 1");
  conn.close();
  std::cout << fmt::format("{:<58} {:>10} {:>10} {:>10} {:>10} {:>5}\n", "query", "median ms",
                           "p95 ms", "cpu ms", "result", "runs");
  struct Term {
    const char* label;
    const char* text;
  };
  // In generated names 4711 appears as the number at the end: half of the names have one out of
  // 9,999, which makes about 500 of 10 million files. The prefix "sc" meets the words "scan" and
  // "school".
  const Term terms[] = {{"common 3-letter term", "jpg"},
                        {"rare word", "4711"},
                        {"two terms", "summer photo"},
                        {"2-letter prefix", "sc"}};
  for (const auto& t : terms) {
    auto base = [&] {
      search::SearchFilesRequest r;
      r.query = t.text;
      return r;
    };
    // The returned function outlives the parameter r, so it must hold a copy; only the catalog,
    // which lives until run() ends, is held by reference. The result is the number of rows on the
    // page.
    auto page = [&](search::SearchFilesRequest r) {
      return [=, &catalog] {
        return static_cast<std::int64_t>(search::db_search_files(catalog, r).size());
      };
    };
    auto count = [&](search::SearchFilesRequest r) {
      return [=, &catalog] { return search::db_count_search_files(catalog, r); };
    };
    const std::string name = fmt::format("{} '{}'", t.label, t.text);
    timed(name + ": page of 100", (page(base())));
    auto sorted = base();
    // The same request is changed step by step for the next three queries. This works because
    // page() takes its own copy each time.
    sorted.sort_by = "name";
    sorted.sort_direction = "asc";
    timed(name + ": page sorted by name", (page(sorted)));
    sorted.sort_by = "modified";
    // Clears the "asc" of the query before, so the modified sort uses the direction that belongs
    // to an unset field.
    sorted.sort_direction.reset();
    timed(name + ": page sorted by modified, newest first", (page(sorted)));
    sorted.sort_by = "size";
    sorted.sort_direction = "asc";
    timed(name + ": page sorted by size, smallest first", (page(sorted)));
    timed(name + ": count", (count(base())));
    auto ext = base();
    ext.extensions = std::vector<std::string>{"pdf"};
    timed(name + ": page, extension pdf", (page(ext)));
    timed(name + ": count, extension pdf", (count(ext)));
    auto folder = base();
    folder.folder_paths = std::vector<std::string>{folder_filter};
    timed(name + ": page, folder filter", (page(folder)));
    timed(name + ": count, folder filter", (count(folder)));
    // Filters that few matches pass: about 100 files of 1 GB or more, one
    // day of modification times, a folder of about 2,000 files.
    auto size = base();
    size.min_size_bytes = 1000000000;
    timed(name + ": page, size 1 GB or more", (page(size)));
    timed(name + ": count, size 1 GB or more", (count(size)));
    auto day = base();
    // The generated times cover about 2,894 days, so one day holds some 3,450 of 10 million files
    // before the search term narrows them further.
    day.modified_after = "2020-03-01T00:00:00Z";
    day.modified_before = "2020-03-01T23:59:59Z";
    timed(name + ": page, modified on one day", (page(day)));
    timed(name + ": count, modified on one day", (count(day)));
    auto small = base();
    small.folder_paths = std::vector<std::string>{small_folder};
    timed(name + ": page, small folder filter", (page(small)));
    timed(name + ": count, small folder filter", (count(small)));
    if (!plocate_db.empty()) {
      // plocate sees the same names when told to match base names only, every
      // term on its own (all must match) and a 2-letter text as a prefix. It
      // also counts the 1% of files the catalog holds as missing: the count
      // with missing files is the one that must equal plocate's.
      auto all = base();
      all.include_missing = true;
      timed(name + ": count with missing files", (count(all)));
      std::string patterns;
      // The label chooses the kind of pattern, so this text must stay equal to the one in the
      // table of terms. For "sc" the pattern is the regular expression ^sc.
      if (std::string(t.label) == "2-letter prefix") {
        patterns = fmt::format("--regex '^{}'", t.text);
      } else {
        std::string text = t.text;
        // Splits the term at spaces into separate quoted patterns. "summer photo" gives 'summer'
        // from 0 to 6 and 'photo' from 7 to 12; then start is 13 and the loop ends. Two spaces in
        // a row add no empty pattern.
        for (std::size_t start = 0; start < text.size();) {
          auto end = text.find(' ', start);
          if (end == std::string::npos) end = text.size();
          if (end > start) patterns += fmt::format(" '{}'", text.substr(start, end - start));
          start = end + 1;
        }
      }
      timed(name + ": plocate -c", ([&] {
              // The spaces around -c matter: run_command looks for them to know that the output is
              // a count.
              return run_command(fmt::format("plocate -d '{}' -c -i -b {}", plocate_db, patterns));
            }));
      timed(name + ": plocate -l 100", ([&] {
              return run_command(
                  fmt::format("plocate -d '{}' -l 100 -i -b {}", plocate_db, patterns));
            }));
    }
  }
  {
    search::SearchFilesRequest r;
    r.query = "jpg";
    // The skipped matches still have to be found and put in order, so this shows what a page deep
    // in the results costs compared with the first one.
    r.offset = 10000;
    timed("page at offset 10,000 ('jpg')",
          ([&] { return static_cast<std::int64_t>(search::db_search_files(catalog, r).size()); }));
  }
  // The result is the folder's total number of files, not the number of rows on the page.
  timed("folder listing, 100,000 files (first page of 2000)", ([&] {
          auto p = search::db_list_folder_contents(catalog, "bench-0", "bigdir", std::nullopt,
                                                   false, true, true, 2000, 0);
          return p.total_files;
        }));
  timed(fmt::format("folder statistics of '{}'", big_subtree),
        ([&] { return search::db_get_folder_stats(catalog, "bench-0", big_subtree).file_count; }));
  timed("timeline, all volumes, month",
        ([&] { return search::db_get_timeline_stats(catalog, {}).total_files; }));
  timed("disk map at the root, all volumes",
        ([&] { return search::db_get_disk_map_summary(catalog, {}).total_files; }));
  {
    search::DiskMapRequest r;
    r.volume_uuid = "bench-0";
    timed("disk map at the root, one volume",
          ([&] { return search::db_get_disk_map_summary(catalog, r).total_files; }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looks for the name among all the words and returns the word after it. A name that is absent,
    // or is the last word, gives the fallback, so "--files" without a number means 10,000,000.
    auto option = [&](const std::string& name, const std::string& fallback) {
      auto it = std::find(args.begin(), args.end(), name);
      return it != args.end() && it + 1 != args.end() ? *(it + 1) : fallback;
    };
    if (args.size() >= 3 && args[0] == "build") {
      build(args[1], args[2], std::stoll(option("--files", "10000000")),
            std::stoi(option("--volumes", "5")));
      return 0;
    }
    if (args.size() >= 2 && args[0] == "check") {
      // Prints nothing when all is well. A mismatch throws and ends the program with exit code 1,
      // which a script can test.
      check_summaries(db::open_catalog(args[1]));
      return 0;
    }
    if (args.size() >= 2 && args[0] == "run") {
      g_only = option("--only", "");
      run(args[1], option("--plocate-db", ""));
      return 0;
    }
    std::cerr << "usage: search_bench build CATALOG PATHS_TXT [--files N] [--volumes V]\n"
                 "       search_bench check CATALOG\n"
                 "       search_bench run CATALOG [--plocate-db DB] [--only TEXT]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "search_bench: " << e.what() << "\n";
    return 1;
  }
}
