#!/usr/bin/python3
"""The search benchmark's catalog, built small by the code that builds the
large one: its summaries agree with its rows, the timeline it times answers
what the rows hold, and a summary that disagrees stops the benchmark before it
times anything.

    search_bench_test.py PATH/TO/search_bench
"""
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

BENCH = None


class SearchBenchCatalog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="velmor-bench-test-")
        cls.catalog = os.path.join(cls.tmp.name, "search.sqlite3")
        subprocess.run([BENCH, "build", cls.catalog, os.path.join(cls.tmp.name, "paths.txt"),
                        "--files", "4000", "--volumes", "2"], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def bench(self, *args):
        return subprocess.run([BENCH, *args], capture_output=True, text=True, timeout=120)

    def present_files(self, db):
        return db.execute("SELECT COUNT(*) FROM files WHERE is_present = 1").fetchone()[0]

    def test_summaries_agree_with_the_rows(self):
        with sqlite3.connect(self.catalog) as db:
            # Counted here by day of modification, apart from the core's code.
            rows = db.execute(
                "SELECT volume_id, modified_at / 86400, COUNT(*), SUM(is_present), "
                "SUM(size_bytes), SUM(CASE WHEN is_present = 1 THEN size_bytes ELSE 0 END) "
                "FROM files GROUP BY 1, 2 ORDER BY 1, 2").fetchall()
            days = db.execute(
                "SELECT volume_id, day, all_count, present_count, all_size, present_size "
                "FROM volume_day_stats WHERE time_kind = 0 ORDER BY 1, 2").fetchall()
            self.assertEqual(len(rows), len(days))
            self.assertEqual(rows, days)
            volumes = db.execute(
                "SELECT v.id, v.file_count, v.total_size, (SELECT COUNT(*) FROM files f WHERE "
                "f.volume_id = v.id AND f.is_present = 1), (SELECT SUM(size_bytes) FROM files f "
                "WHERE f.volume_id = v.id AND f.is_present = 1), (SELECT SUM(file_count) FROM "
                "volume_extension_stats x WHERE x.volume_id = v.id), (SELECT file_count FROM "
                "folders d WHERE d.volume_id = v.id AND d.relative_path = '.') FROM volumes v")
            for vid, count, size, present, present_size, by_extension, in_root in volumes:
                self.assertEqual((count, size, by_extension, in_root),
                                 (present, present_size, present, present), vid)
        self.assertEqual(self.bench("check", self.catalog).returncode, 0)

    def test_the_timeline_answers_every_present_file(self):
        r = self.bench("run", self.catalog, "--only", "timeline")
        self.assertEqual(r.returncode, 0, r.stderr)
        line = [l for l in r.stdout.splitlines() if l.startswith("timeline")][0]
        with sqlite3.connect(self.catalog) as db:
            self.assertEqual(int(line.split()[-2]), self.present_files(db))

    def test_a_summary_that_disagrees_stops_the_benchmark(self):
        copy = os.path.join(self.tmp.name, "stale.sqlite3")
        with sqlite3.connect(self.catalog) as db, sqlite3.connect(copy) as out:
            db.backup(out)
            out.execute("DELETE FROM volume_day_stats WHERE volume_id = "
                        "(SELECT id FROM volumes WHERE uuid = 'bench-1')")
        for args in (["check", copy], ["run", copy, "--only", "timeline"]):
            r = self.bench(*args)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn("the day summary of volume bench-1 does not match its rows", r.stderr)
            self.assertNotIn("timeline", r.stdout)


if __name__ == "__main__":
    BENCH = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
