#!/usr/bin/env python3
"""Crash tests of the core through velmor-driver: a driver killed (SIGKILL) at
random moments of a scan, an import, a volume deletion and a reset, each
followed by a restart on the same catalog that must pass integrity_check,
answer searches (the full-text index included), keep the tags and notes made
before on the volume the operation does not remove, and list no scan as
running. The moments are drawn from a fixed seed within the time the
operation takes uninterrupted on that catalog.

Races: a scan and a deletion, a scan and a reset, an import and a reset of
the same volume, sent a random moment apart; afterwards the catalog passes
foreign_key_check and integrity_check, and no count or summary (timeline,
disk map, volume statistics) remains of a volume that is gone.

usage: crash_test.py PATH_TO_VELMOR_DRIVER
"""
import os
import random
import sqlite3
import sys
import time
import unittest

import driver_test
from driver_test import Driver, DriverCase

TRIALS = 5
FOLDERS, FILES_PER_FOLDER = 40, 100


class CrashRestart(DriverCase):
    def setUp(self):
        super().setUp()
        self.rng = random.Random(self.id())
        self.interrupted = 0
        self.keep = self.make_tree("keep", 0x5151)
        self.gone = self.make_tree("gone", 0x5252)
        self.set_disks([self.keep, self.gone])
        self.keep_uuid = self.add_volume(self.keep)["uuid"]
        self.gone_uuid = self.add_volume(self.gone)["uuid"]
        self.scan_time = self.timed(lambda: self.d.ok("scan_volume", {"request": {"volumeUuid": self.keep_uuid}}))
        self.d.ok("scan_volume", {"request": {"volumeUuid": self.gone_uuid}})
        # Tags and notes on the volume that stays, made before any kill.
        tag = self.d.ok("create_tag", {"request": {"name": "Kept"}})
        for rel in ["d000/file000.dat", "d039/file099.dat"]:
            file_id = self.file_id(rel)
            self.d.ok("assign_tag_to_entity", {"request": [tag["id"], "file", file_id]})
            self.d.ok("upsert_note", {"request": ["file", file_id, "note of " + rel]})
        folder_id = self.d.ok("get_folder_id", {"volumeUuid": self.keep_uuid, "folderRelativePath": "d007"})
        self.d.ok("assign_tag_to_entity", {"request": [tag["id"], "folder", folder_id]})
        self.d.ok("upsert_note", {"request": ["folder", folder_id, "note of d007"]})
        self.package = os.path.join(self.tmp, "both.velmor")
        self.d.ok("export_all_indexes", {"request": {"filePath": self.package}})
        self.assertEqual(self.d.close(), 0)
        self.catalog = os.path.join(self.app_data, "velmor.sqlite3")
        self.kept = self.organisation()
        self.assertEqual(len(self.kept), 6)

    def make_tree(self, name, serial):
        files = {f"d{d:03}/file{f:03}.dat": "x" * f for d in range(FOLDERS) for f in range(FILES_PER_FOLDER)}
        return self.make_disk(name, serial, files=files)

    @staticmethod
    def timed(fn):
        started = time.monotonic()
        fn()
        return time.monotonic() - started

    def file_id(self, rel):
        items = self.d.ok("search_files", {"request": {"query": os.path.basename(rel), "limit": 500}})
        return next(i["id"] for i in items if i["relativePath"] == rel)

    def query(self, sql):
        with sqlite3.connect(self.catalog) as db:
            return db.execute(sql).fetchall()

    def organisation(self):
        """The tags and notes of the kept volume's items, by path."""
        return sorted(self.query(
            "SELECT 'tag', t.name, fi.relative_path FROM item_tags it JOIN tags t ON t.id = it.tag_id "
            "JOIN files fi ON it.entity_type = 'file' AND fi.id = it.entity_id "
            "JOIN volumes v ON v.id = fi.volume_id AND v.uuid = '%s' "
            "UNION ALL SELECT 'tag', t.name, fo.relative_path FROM item_tags it JOIN tags t ON t.id = it.tag_id "
            "JOIN folders fo ON it.entity_type = 'folder' AND fo.id = it.entity_id "
            "JOIN volumes v ON v.id = fo.volume_id AND v.uuid = '%s' "
            "UNION ALL SELECT 'note', n.body, fi.relative_path FROM notes n "
            "JOIN files fi ON n.entity_type = 'file' AND fi.id = n.entity_id "
            "UNION ALL SELECT 'note', n.body, fo.relative_path FROM notes n "
            "JOIN folders fo ON n.entity_type = 'folder' AND fo.id = n.entity_id"
            % (self.keep_uuid, self.keep_uuid)))

    def kill_during(self, cmd, args, longest):
        """Starts the driver, sends cmd and kills it at a random moment within `longest` seconds."""
        self.d = Driver(self.app_data, self.volumes_file)
        self.d.ok("list_volumes")
        rid = self.d.send(cmd, args)
        delay = self.rng.uniform(0.0, longest)
        time.sleep(delay)
        self.d.proc.kill()
        self.d.proc.wait(30)
        for reader in self.d.readers:
            reader.join()
        for pipe in (self.d.proc.stdin, self.d.proc.stdout, self.d.proc.stderr):
            try:
                pipe.close()
            except OSError:
                pass
        with self.d.cv:
            interrupted = str(rid) not in self.d.answers
        print(f"{cmd}: killed after {delay:.3f} s of at most {longest:.3f}, interrupted: {interrupted}", file=sys.stderr)
        self.interrupted += interrupted
        return interrupted

    def restart_and_check(self, keeps_organisation=True):
        self.d = Driver(self.app_data, self.volumes_file)
        self.d.ok("list_volumes")
        self.assertEqual(self.query("SELECT COUNT(*) FROM scans WHERE status = 'running'"), [(0,)])
        deadline = time.monotonic() + 60
        while self.d.ok("get_search_index_status") != {"filesReady": True, "foldersReady": True}:
            self.assertLess(time.monotonic(), deadline, "the search index was not repaired")
            time.sleep(0.05)
        # The full-text search (3+ characters) finds what the catalog holds.
        for text, sql in [("file05", "SELECT COUNT(*) FROM files WHERE name LIKE '%file05%'"),
                          ("d03", "SELECT COUNT(*) FROM folders WHERE name LIKE '%d03%'")]:
            expected = self.query(sql)[0][0]
            self.assertEqual(self.d.ok("count_search_files", {"request": {"query": text, "includeMissing": True}}),
                             expected, text)
        if keeps_organisation:
            self.assertEqual(self.organisation(), self.kept)
        self.assertEqual(self.d.close(), 0)
        self.assertEqual(self.query("PRAGMA integrity_check"), [("ok",)])

    def tearDown(self):
        # The moments are drawn so that most kills land inside the operation.
        self.assertGreater(self.interrupted, 0, "every kill came after the operation had ended")
        super().tearDown()

    def restore(self):
        """Both volumes back as the package holds them (tags and notes included)."""
        self.d = Driver(self.app_data, self.volumes_file)
        self.d.ok("import_indexes", {"request": {"filePaths": [self.package]}})
        self.assertEqual(self.d.close(), 0)

    def duration_of(self, cmd, args):
        """How long the operation takes uninterrupted here; the catalog is restored after."""
        self.d = Driver(self.app_data, self.volumes_file)
        took = self.timed(lambda: self.d.ok(cmd, args))
        self.assertEqual(self.d.close(), 0)
        self.restore()
        return took

    def trials(self, cmd, args, keeps_organisation=True, after=None):
        longest = self.duration_of(cmd, args)
        for _ in range(TRIALS):
            self.kill_during(cmd, args, longest)
            self.restart_and_check(keeps_organisation)
            if after:
                after()

    def test_kill_during_a_scan(self):
        self.trials("scan_volume", {"request": {"volumeUuid": self.keep_uuid}})

    def test_kill_during_an_import(self):
        self.trials("import_indexes", {"request": {"filePaths": [self.package]}})

    def test_kill_during_a_volume_deletion(self):
        # Each trial deletes a whole volume again.
        self.trials("delete_volume", {"volumeUuid": self.gone_uuid}, after=self.restore)

    def test_kill_during_a_reset(self):
        def scan_again():
            self.restore()
            self.d = Driver(self.app_data, self.volumes_file)
            self.d.ok("scan_volume", {"request": {"volumeUuid": self.keep_uuid}})
            self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "file099"}}), FOLDERS * 2)
            self.assertEqual(self.d.close(), 0)
            self.restart_and_check()

        # A reset removes tags and notes by design; whatever is left must work.
        self.trials("reset_catalog_data", {}, keeps_organisation=False, after=scan_again)


RACE_TRIALS = 3
RACE_FOLDERS, RACE_FILES_PER_FOLDER = 20, 150


class Races(DriverCase):
    def setUp(self):
        super().setUp()
        self.rng = random.Random(self.id())
        files = {f"d{d:03}/file{f:03}.dat": "x" * f
                 for d in range(RACE_FOLDERS) for f in range(RACE_FILES_PER_FOLDER)}
        self.keep = self.make_disk("keep", 0x6161, files=files)
        self.gone = self.make_disk("gone", 0x6262, files=files)
        self.set_disks([self.keep, self.gone])
        self.keep_uuid = self.add_volume(self.keep)["uuid"]
        self.gone_uuid = self.add_volume(self.gone)["uuid"]
        for uuid in (self.keep_uuid, self.gone_uuid):
            self.d.ok("scan_volume", {"request": {"volumeUuid": uuid}})
        self.package = os.path.join(self.tmp, "both.velmor")
        self.d.ok("export_all_indexes", {"request": {"filePath": self.package}})
        self.catalog = os.path.join(self.app_data, "velmor.sqlite3")
        self.files_of_one = RACE_FOLDERS * RACE_FILES_PER_FOLDER

    def query(self, sql):
        with sqlite3.connect(self.catalog) as db:
            return db.execute(sql).fetchall()

    def together(self, first, second, apart=0.3):
        """Sends two commands a random moment (up to `apart` s) apart; their answers."""
        a = self.d.send(*first)
        time.sleep(self.rng.uniform(0.0, apart))
        b = self.d.send(*second)
        return self.d.wait(a), self.d.wait(b)

    def delete_async(self, uuid):
        return ("delete_volume_async", {"volumeUuid": uuid})

    def finished_task(self, answer):
        task_id = answer["value"]["taskId"]
        deadline = time.monotonic() + 60
        while True:
            task = self.d.ok("get_task_status", {"taskId": task_id})
            if task["status"] in ("completed", "failed"):
                return task
            self.assertLess(time.monotonic(), deadline, "the deletion did not end")
            time.sleep(0.02)

    def check_catalog(self, present):
        """present: the uuids whose volumes must be there, with all their files."""
        self.assertEqual(self.query("PRAGMA foreign_key_check"), [])
        self.assertEqual(self.query("PRAGMA integrity_check"), [("ok",)])
        listed = sorted(v["uuid"] for v in self.d.ok("list_volumes"))
        self.assertEqual(listed, sorted(present))
        # Every row and summary belongs to a listed volume.
        for table in ("files", "folders", "scans", "volume_extension_stats", "volume_day_stats"):
            self.assertEqual(self.query(f"SELECT COUNT(*) FROM {table} WHERE volume_id NOT IN "
                                        "(SELECT id FROM volumes)"), [(0,)], table)
        total = self.files_of_one * len(present)
        self.assertEqual(self.d.ok("get_catalog_stats")["totalFileCount"], total)
        disk_map = self.d.ok("get_disk_map_summary", {"request": [None] * 6})
        self.assertEqual(sorted(v["volumeUuid"] for v in disk_map["volumes"]), sorted(present))
        self.assertEqual(disk_map["totalFiles"], total)
        timeline = self.d.ok("get_timeline_stats", {"request": {}})
        self.assertEqual(sum(b["fileCount"] for b in timeline["buckets"]), total)
        for uuid in present:
            self.assertEqual(self.query(
                "SELECT v.file_count, (SELECT COUNT(*) FROM files f WHERE f.volume_id = v.id "
                "AND f.is_present = 1) FROM volumes v WHERE v.uuid = '%s'" % uuid),
                [(self.files_of_one, self.files_of_one)])

    def restore(self):
        self.d.ok("import_indexes", {"request": {"filePaths": [self.package]}})
        self.check_catalog([self.keep_uuid, self.gone_uuid])

    def test_a_scan_and_a_deletion_of_the_same_volume(self):
        for order in range(RACE_TRIALS * 2):
            scan = ("scan_volume", {"request": {"volumeUuid": self.gone_uuid}})
            pair = (scan, self.delete_async(self.gone_uuid))
            first, second = pair if order % 2 == 0 else pair[::-1]
            answers = self.together(first, second)
            scanned, started = answers if order % 2 == 0 else answers[::-1]
            task = self.finished_task(started)
            self.assertEqual((task["status"], task["result"]), ("completed", True), task)
            if not scanned["ok"]:
                self.assertIn(scanned["error"], (
                    f"Scan stopped: volume {self.gone_uuid} is being removed",
                    f"Volume {self.gone_uuid} not found"))
            self.check_catalog([self.keep_uuid])
            self.restore()

    def test_a_scan_and_a_reset(self):
        for _ in range(RACE_TRIALS):
            scanned, reset = self.together(("scan_volume", {"request": {"volumeUuid": self.gone_uuid}}),
                                           ("reset_catalog_data", None), apart=0.1)
            self.assertTrue(reset["ok"], reset)
            if not scanned["ok"]:
                self.assertIn(scanned["error"], ("Scan stopped: the catalog is being reset",
                                                 f"Volume {self.gone_uuid} not found"))
            self.check_catalog([])
            self.restore()

    def test_an_import_and_a_reset(self):
        self.d.ok("reset_catalog_data")
        for _ in range(RACE_TRIALS):
            imported, reset = self.together(("import_indexes", {"request": {"filePaths": [self.package]}}),
                                             ("reset_catalog_data", None), apart=0.1)
            self.assertTrue(imported["ok"], imported)
            self.assertTrue(reset["ok"], reset)
            # Either the reset came first and the import stands, or it removed
            # exactly what the import had written.
            if reset["value"]["deletedVolumes"] == 0:
                self.check_catalog([self.keep_uuid, self.gone_uuid])
                self.d.ok("reset_catalog_data")
            else:
                self.assertEqual(reset["value"]["deletedFiles"], 2 * self.files_of_one)
                self.check_catalog([])


if __name__ == "__main__":
    driver_test.DRIVER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
