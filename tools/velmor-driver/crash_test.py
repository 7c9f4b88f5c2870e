#!/usr/bin/env python3
"""Crash tests of the core through velmor-driver: a driver killed (SIGKILL) at
random moments of a scan, an import, a volume deletion and a reset, each
followed by a restart on the same catalog that must pass integrity_check,
answer searches (the full-text index included), keep the tags and notes made
before on the volume the operation does not remove, and list no scan as
running. The moments are drawn from a fixed seed within the time the
operation takes uninterrupted on that catalog.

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


if __name__ == "__main__":
    driver_test.DRIVER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
