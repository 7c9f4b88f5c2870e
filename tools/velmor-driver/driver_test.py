#!/usr/bin/env python3
"""Black-box tests of the command layer through velmor-driver's line protocol.

usage: driver_test.py PATH_TO_VELMOR_DRIVER
"""
import json
import os
import queue
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

DRIVER = None


class Driver:
    """One driver process; answers and events are collected as they arrive."""

    def __init__(self, app_data, volumes_file=None, popen=None):
        """popen, when given, starts the process instead (with the same pipes)."""
        args = [DRIVER, "--app-data", app_data]
        if volumes_file:
            args += ["--volumes", volumes_file]
        self.proc = popen() if popen else subprocess.Popen(
            args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            encoding="utf-8")
        self.lines = queue.Queue()
        self.answers = {}
        self.events = []
        self.stdout_lines = []
        self.stderr_lines = []
        self.cv = threading.Condition()
        self.next_id = 1
        self.readers = [threading.Thread(target=self._read_stdout, daemon=True),
                        threading.Thread(target=self._read_stderr, daemon=True)]
        for reader in self.readers:
            reader.start()

    def _read_stdout(self):
        for line in self.proc.stdout:
            msg = json.loads(line)
            with self.cv:
                self.stdout_lines.append(msg)
                if "event" in msg:
                    self.events.append(msg)
                else:
                    self.answers[json.dumps(msg["id"])] = msg
                self.cv.notify_all()

    def _read_stderr(self):
        for line in self.proc.stderr:
            with self.cv:
                self.stderr_lines.append(line.rstrip("\n"))

    def send(self, cmd, args=None, raw=None):
        rid = self.next_id
        self.next_id += 1
        if raw is not None:
            line = raw
        else:
            req = {"id": rid, "cmd": cmd}
            if args is not None:
                req["args"] = args
            line = json.dumps(req)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return rid

    def wait(self, rid, timeout=120):
        key = json.dumps(rid)
        with self.cv:
            ok = self.cv.wait_for(lambda: key in self.answers, timeout)
            if not ok:
                raise AssertionError(f"no answer for request {rid}")
            return self.answers[key]

    def wait_event(self, pred, timeout=120):
        with self.cv:
            found = []
            ok = self.cv.wait_for(lambda: found.extend(e for e in self.events if pred(e)) or found,
                                  timeout)
            if not ok:
                raise AssertionError("expected event did not arrive")
            return found[0]

    def call(self, cmd, args=None):
        return self.wait(self.send(cmd, args))

    def ok(self, cmd, args=None):
        answer = self.call(cmd, args)
        if not answer["ok"]:
            raise AssertionError(f"{cmd} {args} failed: {answer['error']}")
        return answer["value"]

    def err(self, cmd, args=None):
        answer = self.call(cmd, args)
        if answer["ok"]:
            raise AssertionError(f"{cmd} {args} answered {answer['value']!r}")
        return answer["error"]

    def port_calls(self, port):
        with self.cv:
            out = []
            for line in self.stderr_lines:
                if line.startswith('{"port":'):
                    rec = json.loads(line)
                    if rec["port"] == port:
                        out.append(rec)
            return out

    def close(self):
        self.proc.stdin.close()
        code = self.proc.wait(timeout=120)
        for reader in self.readers:
            reader.join()
        self.proc.stdout.close()
        self.proc.stderr.close()
        return code


class DriverCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="velmor-driver-")
        self.app_data = os.path.join(self.tmp, "app")
        self.volumes_file = os.path.join(self.tmp, "volumes.json")
        self.set_disks([])
        self.d = Driver(self.app_data, self.volumes_file)

    def tearDown(self):
        if self.d.proc.poll() is None:
            self.d.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def set_disks(self, disks):
        tmp = self.volumes_file + ".new"
        with open(tmp, "w") as f:
            json.dump(disks, f)
        os.replace(tmp, self.volumes_file)

    def make_disk(self, name, serial, label=None, files=None):
        root = os.path.realpath(os.path.join(self.tmp, name))
        os.makedirs(root, exist_ok=True)
        for rel, content in (files or {}).items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(content)
        return {"mountPoint": root, "label": label or name, "filesystem": "ext4",
                "serial": serial, "total": 1000000, "available": 250000, "optical": False}

    def add_volume(self, disk):
        return self.d.ok("add_volume", {"request": {"rootPath": disk["mountPoint"]}})["volume"]


class Protocol(DriverCase):
    def test_unknown_commands_are_not_found(self):
        for name in ["nope", "Get_note", "get_note ", "get_notes", ""]:
            self.assertEqual(self.d.err(name, {}), f"Command {name} not found")

    def test_answers_echo_any_id_and_end_of_input_drains(self):
        rid = self.d.send("", raw=json.dumps({"id": "abc", "cmd": "vacuum_catalog"}))
        self.assertEqual(self.d.wait("abc"), {"id": "abc", "ok": True, "value": None})
        self.d.send("", raw=json.dumps({"id": 77, "cmd": "delete_volume_async",
                                        "args": {"volumeUuid": "none"}}))
        self.assertEqual(self.d.close(), 0)
        statuses = [e["payload"]["status"] for e in self.d.events
                    if e["event"] == "velmor://task-progress"]
        self.assertEqual(statuses, ["queued", "running", "completed"])
        del rid

    def test_lines_are_compact_json(self):
        self.d.ok("get_search_index_status", {})
        self.d.close()
        raw = [json.dumps(m, separators=(",", ":"), ensure_ascii=False) for m in self.d.stdout_lines]
        self.assertIn('{"id":1,"ok":true,"value":{"filesReady":true,"foldersReady":true}}', raw)


class ArgumentErrors(DriverCase):
    def test_error_forms(self):
        W = "invalid args `{}` for command `{}`: {}"
        cases = [
            ("get_folder_id", {}, W.format("volumeUuid", "get_folder_id",
                                           "command get_folder_id missing required key volumeUuid")),
            ("get_volume_storage", {"volumeUuid": None},
             W.format("volumeUuid", "get_volume_storage", "invalid type: null, expected a string")),
            ("get_task_status", {"taskId": 5},
             W.format("taskId", "get_task_status", "invalid type: integer `5`, expected a string")),
            ("set_tray_icon_visible", {"visible": None},
             W.format("visible", "set_tray_icon_visible", "invalid type: null, expected a boolean")),
            ("set_tray_icon_visible", {"visible": "true"},
             W.format("visible", "set_tray_icon_visible",
                      'invalid type: string "true", expected a boolean')),
            ("read_preview", {}, W.format("request", "read_preview",
                                          "command read_preview missing required key request")),
            ("read_preview", {"request": None},
             W.format("request", "read_preview",
                      "invalid type: null, expected struct ReadPreviewRequest")),
            ("read_preview", {"request": {}},
             W.format("request", "read_preview", "missing field `path`")),
            ("read_preview", {"request": ["/x"]},
             W.format("request", "read_preview",
                      "invalid length 1, expected struct ReadPreviewRequest with 2 elements")),
            ("read_preview", {"request": ["/x", None, 3]},
             W.format("request", "read_preview",
                      "invalid length 3, expected fewer elements in array")),
            ("read_preview", {"request": {"path": "/x", "maxBytes": -1}},
             W.format("request", "read_preview", "invalid value: integer `-1`, expected u64")),
            ("open_path", {"request": 5},
             W.format("request", "open_path",
                      "invalid type: integer `5`, expected struct QuickLookRequest")),
            ("open_path", {"request": []},
             W.format("request", "open_path",
                      "invalid length 0, expected struct QuickLookRequest with 1 element")),
            ("add_volume", {"request": {"rootPath": "/", "storeSize": 1}},
             W.format("request", "add_volume", "invalid type: integer `1`, expected a boolean")),
            ("add_volume", {"request": {"label": "x"}},
             W.format("request", "add_volume", "missing field `rootPath`")),
            ("update_volume_metadata", {"request": ["u", None, None, None, None, None, None]},
             W.format("request", "update_volume_metadata",
                      "invalid length 7, expected struct UpdateVolumeMetadataRequest with 8 elements")),
            ("send_system_notification", {"title": "t"},
             W.format("body", "send_system_notification",
                      "command send_system_notification missing required key body")),
            ("delete_volume", {"volumeUuid": 1.5},
             W.format("volumeUuid", "delete_volume",
                      "invalid type: floating point `1.5`, expected a string")),
        ]
        for cmd, args, expected in cases:
            with self.subTest(cmd=cmd, args=args):
                self.assertEqual(self.d.err(cmd, args), expected)

    def test_unknown_keys_and_non_object_payloads(self):
        self.assertEqual(self.d.ok("get_search_index_status", {"x": {"y": [1, None]}}),
                         {"filesReady": True, "foldersReady": True})
        self.assertEqual(self.d.ok("open_path", {"request": {"path": self.tmp, "more": {"a": 1}}}),
                         None)
        self.assertEqual(self.d.ok("list_connected_volumes", 5), [])
        self.assertEqual(self.d.err("get_task_status", [1]),
                         "invalid args `taskId` for command `get_task_status`: "
                         "command get_task_status missing required key taskId")


class Volumes(DriverCase):
    def test_connect_add_list_disconnect(self):
        disk = self.make_disk("usb", 0xBEEF, label="Travel")
        self.set_disks([disk])
        connected = self.d.ok("list_connected_volumes")
        self.assertEqual(len(connected), 1)
        self.assertEqual(list(connected[0].keys()),
                         ["signature", "name", "filesystem", "mountPoint", "deviceTotalSpace",
                          "deviceAvailableSpace"])
        volume = self.add_volume(disk)
        self.assertEqual(list(volume.keys()),
                         ["id", "uuid", "name", "label", "filesystem", "mountPoint", "rootPath",
                          "status", "color", "storageType", "note", "deviceTotalSpace",
                          "fileCount", "folderCount", "totalSize", "lastScannedAt", "createdAt",
                          "updatedAt", "indexStoreSize", "indexStoreModified",
                          "indexStoreCreated"])
        self.assertEqual(volume["name"], "Travel")
        self.assertIsNone(volume["label"])
        storage = self.d.ok("get_volume_storage", {"volumeUuid": volume["uuid"]})
        self.assertEqual(storage, {"volumeUuid": volume["uuid"], "deviceTotalSpace": 1000000,
                                   "deviceAvailableSpace": 250000, "mountPoint": disk["mountPoint"]})
        self.set_disks([])
        self.assertEqual(self.d.ok("list_volumes")[0]["status"], "unmounted")
        self.assertEqual(self.d.err("get_volume_storage", {"volumeUuid": volume["uuid"]}),
                         "Volume non montato")
        self.set_disks([disk])
        self.assertEqual(self.d.ok("list_volumes")[0]["status"], "mounted")


class EmptyCatalog(DriverCase):
    def test_figures_of_an_empty_catalog(self):
        stats = self.d.ok("get_catalog_stats")
        self.assertEqual(list(stats.keys()),
                         ["totalFileCount", "totalSizeBytes", "indexDataSizeBytes", "userVersion"])
        self.assertEqual((stats["totalFileCount"], stats["totalSizeBytes"], stats["userVersion"]),
                         (0, 0, 4))
        self.assertGreater(stats["indexDataSizeBytes"], 0)
        for cmd in ("get_folder_id", "get_folder_stats"):
            self.assertEqual(self.d.err(cmd, {"volumeUuid": "nope", "folderRelativePath": "a"}),
                             "Query returned no rows")
        self.assertEqual(self.d.ok("search_files", {"request": {"query": "x"}}), [])
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "x"}}), 0)
        self.assertEqual(self.d.err("search_files", {"request": {"query": 5, "limit": -1}}),
                         "invalid args `request` for command `search_files`: "
                         "invalid value: integer `-1`, expected u32")
        self.assertEqual(self.d.err("count_search_files", {"request": None}),
                         "invalid args `request` for command `count_search_files`: "
                         "invalid type: null, expected struct SearchFilesRequest")
        self.assertEqual(self.d.err("list_folder_contents", {"volumeUuid": "v",
                                                             "folderRelativePath": ".",
                                                             "limit": -1}),
                         "invalid args `limit` for command `list_folder_contents`: "
                         "invalid value: integer `-1`, expected u32")
        timeline = self.d.ok("get_timeline_stats", {"request": {}})
        self.assertEqual(timeline["buckets"], [])
        disk_map = self.d.ok("get_disk_map_summary", {"request": [None] * 6})
        self.assertEqual((disk_map["volumes"], disk_map["totalFiles"]), ([], 0))


class Organisation(DriverCase):
    def test_tags(self):
        tag = self.d.ok("create_tag", {"request": {"name": "  Trip ", "color": "#f00"}})
        self.assertEqual(list(tag.keys()), KEYS["Tag"])
        self.assertEqual((tag["name"], tag["color"], tag["itemCount"]), ("Trip", "#f00", 0))
        self.assertEqual(self.d.ok("create_tag", {"request": ["Trip", None]})["id"], tag["id"])
        self.assertEqual(self.d.err("create_tag", {"request": {"name": "  "}}),
                         "Tag name cannot be empty")
        fav = self.d.ok("ensure_favorites_tag")
        self.assertEqual(fav, self.d.ok("ensure_favorites_tag"))
        self.assertEqual((fav["name"], fav["color"]), ("Preferiti", "#f59e0b"))
        self.assertEqual([t["name"] for t in self.d.ok("list_tags")], ["Preferiti", "Trip"])
        self.assertIsNone(self.d.ok("update_tag", {"request": {"id": tag["id"], "name": "Trips"}})
                          ["color"])
        self.assertEqual(self.d.err("update_tag", {"request": {"id": 999, "name": "x"}}),
                         "Tag 999 not found")
        self.assertEqual(self.d.err("assign_tag_to_entity",
                                    {"request": {"tagId": tag["id"], "entityType": "file",
                                                 "entityId": 42}}),
                         "Entity file:42 not found")
        self.assertEqual(self.d.err("list_entity_tags", {"request": ["volume", 1]}),
                         "Unsupported entity type: volume")
        self.assertFalse(self.d.ok("remove_tag_from_entity", {"request": [tag["id"], "folder", 1]}))
        self.assertEqual(self.d.ok("list_tag_items", {"request": {"tagId": tag["id"]}}), [])
        self.assertTrue(self.d.ok("delete_tag", {"tagId": tag["id"]}))
        self.assertFalse(self.d.ok("delete_tag", {"tagId": tag["id"]}))
        W = "invalid args `tagId` for command `delete_tag`: "
        for value, text in [("1", 'invalid type: string "1", expected i64'),
                            (5.0, "invalid type: floating point `5.0`, expected i64"),
                            (9223372036854775808,
                             "invalid value: integer `9223372036854775808`, expected i64")]:
            self.assertEqual(self.d.err("delete_tag", {"tagId": value}), W + text)
        self.assertEqual(self.d.err("delete_tag", {}),
                         W + "command delete_tag missing required key tagId")
        self.assertEqual(self.d.err("assign_tag_to_entity", {"request": {}}),
                         "invalid args `request` for command `assign_tag_to_entity`: "
                         "missing field `tagId`")
        self.assertEqual(self.d.err("assign_tag_to_entity", {"request": ["file", 9, 3]}),
                         "invalid args `request` for command `assign_tag_to_entity`: "
                         'invalid type: string "file", expected i64')

    def test_notes_and_smart_folders(self):
        disk = self.make_disk("n", 9)
        self.set_disks([disk])
        volume = self.add_volume(disk)
        ref = {"entityType": "volume", "entityId": volume["id"]}
        self.assertIsNone(self.d.ok("get_note", {"request": ref}))
        note = self.d.ok("upsert_note", {"request": dict(ref, body=" hi ")})
        self.assertEqual(list(note.keys()), ["entityType", "entityId", "body", "updatedAt"])
        self.assertEqual(note["body"], "hi")
        self.assertEqual(self.d.ok("get_note", {"request": ["VOLUME", volume["id"]]}), note)
        self.assertEqual(self.d.ok("list_volumes")[0]["note"], "hi")
        self.assertIsNone(self.d.ok("upsert_note", {"request": ["volume", volume["id"], "  "]}))
        self.assertEqual(self.d.err("get_note", {"request": ["disk", 1]}),
                         "Unsupported note entity type: disk")
        self.assertEqual(self.d.err("get_note", {"request": ["volume", 999]}),
                         "Entity volume:999 not found")
        self.assertEqual(self.d.err("upsert_note", {"request": {}}),
                         "invalid args `request` for command `upsert_note`: "
                         "missing field `entityType`")

        folder = self.d.ok("create_smart_folder", {"request": {
            "name": "Big", "extensions": [".JPG", "png"], "minSizeBytes": -5,
            "sortBy": "size", "tagIds": [3, 3, 0]}})
        self.assertEqual(list(folder.keys()), KEYS["SmartFolder"])
        self.assertEqual((folder["extensions"], folder["tagIds"], folder["sortBy"]),
                         (["jpg", "png"], [3], "size"))
        self.assertEqual(self.d.ok("get_smart_folder", {"smartFolderId": folder["id"]}), folder)
        self.assertIsNone(self.d.ok("get_smart_folder", {"smartFolderId": 999}))
        updated = self.d.ok("update_smart_folder", {"request": {"id": folder["id"], "name": "Big2"}})
        self.assertEqual((updated["name"], updated["extensions"]), ("Big2", []))
        self.assertEqual([f["name"] for f in self.d.ok("list_smart_folders")], ["Big2"])
        self.assertEqual(self.d.err("create_smart_folder", {"request": {"name": " "}}),
                         "Smart Folder name is required")
        self.assertEqual(self.d.err("update_smart_folder", {"request": {"id": 999, "name": "x"}}),
                         "Smart Folder 999 not found")
        self.assertEqual(self.d.err("create_smart_folder", {"request": {"name": "x",
                                                                        "timeField": 5,
                                                                        "tagIds": [1.5]}}),
                         "invalid args `request` for command `create_smart_folder`: "
                         "invalid type: floating point `1.5`, expected i64")
        self.assertTrue(self.d.ok("delete_smart_folder", {"smartFolderId": folder["id"]}))
        self.assertFalse(self.d.ok("delete_smart_folder", {"smartFolderId": folder["id"]}))


class Packages(DriverCase):
    def test_export_reset_import(self):
        disk = self.make_disk("p", 11)
        self.set_disks([disk])
        volume = self.add_volume(disk)
        self.d.ok("create_tag", {"request": {"name": "Kept"}})
        self.d.ok("create_smart_folder", {"request": {"name": "SF"}})
        target = os.path.join(self.tmp, "out dir", "all.velmor")
        result = self.d.ok("export_all_indexes", {"request": {"filePath": target}})
        self.assertEqual(list(result.keys()),
                         ["filePath", "volumes", "files", "folders", "tags", "smartFolders"])
        self.assertEqual((result["volumes"], result["tags"], result["smartFolders"]), (1, 1, 1))
        self.assertTrue(os.path.isfile(target))
        one = os.path.join(self.tmp, "one.velmor")
        self.assertEqual(self.d.ok("export_volume_index",
                                   {"request": [volume["uuid"], one]})["volumes"], 1)
        self.assertEqual(self.d.err("export_volume_index",
                                    {"request": {"volumeUuid": "nope", "filePath": one}}),
                         "Volume nope not found")
        self.d.ok("reset_catalog_data")
        imported = self.d.ok("import_indexes", {"request": {"filePaths": [target]}})
        self.assertEqual(list(imported.keys()),
                         ["filesProcessed", "importedVolumes", "updatedVolumes", "importedFiles",
                          "importedFolders", "importedTags", "importedSmartFolders"])
        self.assertEqual((imported["filesProcessed"], imported["importedVolumes"],
                          imported["importedTags"], imported["importedSmartFolders"]),
                         (1, 1, 1, 1))
        self.assertEqual([v["uuid"] for v in self.d.ok("list_volumes")], [volume["uuid"]])
        self.assertEqual(self.d.err("import_indexes", {"request": {"filePaths": []}}),
                         "At least one file must be selected")
        missing = os.path.join(self.tmp, "missing.velmor")
        self.assertEqual(self.d.err("import_indexes", {"request": [[missing]]}),
                         f"Cannot read import file {missing}")
        self.assertEqual(self.d.err("import_indexes", {"request": {"filePaths": None}}),
                         "invalid args `request` for command `import_indexes`: "
                         "invalid type: null, expected a sequence")


class Tasks(DriverCase):
    def test_delete_volume_async(self):
        disk = self.make_disk("d", 7)
        self.set_disks([disk])
        volume = self.add_volume(disk)
        started = self.d.ok("delete_volume_async", {"volumeUuid": volume["uuid"]})
        task_id = started["taskId"]
        self.assertRegex(task_id, r"^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
        self.d.wait_event(lambda e: e["event"] == "velmor://task-progress"
                          and e["payload"]["status"] == "completed")
        with self.d.cv:
            mine = [e["payload"] for e in self.d.events if e["payload"].get("taskId") == task_id]
        self.assertEqual([p["status"] for p in mine], ["queued", "running", "completed"])
        final = self.d.ok("get_task_status", {"taskId": task_id})
        self.assertEqual(final, mine[-1])
        self.assertEqual(list(final.keys()), ["taskId", "taskType", "status", "progress", "message",
                                              "error", "startedAt", "finishedAt", "result"])
        self.assertEqual((final["taskType"], final["progress"], final["message"], final["result"]),
                         ("delete_volume", 100.0, "Completed", True))
        self.assertEqual(self.d.ok("list_volumes"), [])
        self.assertEqual(self.d.err("get_task_status", {"taskId": task_id.upper()}),
                         f"Task {task_id.upper()} not found")
        self.assertEqual(self.d.err("get_task_status", {"taskId": "nope"}), "Task nope not found")
        # The queued event precedes the answer on the wire.
        with self.d.cv:
            lines = list(self.d.stdout_lines)
        queued_at = next(i for i, m in enumerate(lines)
                         if m.get("event") and m["payload"]["taskId"] == task_id)
        answer_at = next(i for i, m in enumerate(lines)
                         if "id" in m and m.get("ok") and m["value"] == started)
        self.assertLess(queued_at, answer_at)


class Files(DriverCase):
    def write(self, name, data):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_preview(self):
        png = self.write("photo.PNG", b"hello")
        self.assertEqual(self.d.ok("read_preview", {"request": {"path": png}}),
                         {"mimeType": "image/png", "dataBase64": "aGVsbG8=", "sizeBytes": 5})
        self.assertEqual(self.d.ok("read_preview", {"request": [self.write("x.heif", b""), None]}),
                         {"mimeType": "image/heic", "dataBase64": "", "sizeBytes": 0})
        self.assertEqual(self.d.err("read_preview", {"request": {"path": png, "maxBytes": 0}}),
                         "File too large for preview (5 bytes > max 1)")
        big = os.path.join(self.tmp, "big.bin")
        with open(big, "wb") as f:
            f.truncate(20971521)
        self.assertEqual(self.d.err("read_preview", {"request": {"path": big}}),
                         "File too large for preview (20971521 bytes > max 20971520)")
        missing = os.path.join(self.tmp, "missing")
        self.assertEqual(self.d.err("read_preview", {"request": {"path": missing}}),
                         f"Path not found: {missing}")
        self.assertEqual(self.d.err("read_preview", {"request": {"path": self.tmp}}),
                         f"Path is not a file: {self.tmp}")

    def test_open_path_hands_over_one_literal_path(self):
        name = "a b 'c' \"d\"; $(touch pwned) & `echo x`.txt"
        path = self.write(name, b"x")
        self.assertIsNone(self.d.ok("open_path", {"request": {"path": path}}))
        self.assertEqual(self.d.err("open_path", {"request": {"path": path + ".gone"}}),
                         f"Path not found: {path}.gone")
        self.assertEqual(self.d.err("quick_look", {"request": {"path": path}}),
                         "Quick Look is only available on macOS.")
        self.d.close()
        self.assertEqual(self.d.port_calls("opener"),
                         [{"port": "opener", "call": "open_path", "path": path}])
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "pwned")))
        self.assertFalse(os.path.exists("pwned"))


class Window(DriverCase):
    def test_window_tray_and_notifications(self):
        for cmd, args in [("show_main_window", None), ("minimize_main_window", None),
                          ("hide_main_window", None), ("toggle_main_window_fullscreen", None),
                          ("toggle_main_window_maximize", None),
                          ("set_tray_icon_visible", {"visible": False}),
                          ("set_dock_icon_visible", {"visible": False}),
                          ("set_dock_icon_preference", {"visible": True}),
                          ("send_system_notification", {"title": "Hi", "body": ""})]:
            with self.subTest(cmd=cmd):
                self.assertIsNone(self.d.ok(cmd, args))
        self.d.close()
        self.assertEqual([c["call"] for c in self.d.port_calls("window")],
                         ["set_icon", "show", "unminimize", "focus", "minimize", "hide",
                          "maximize", "unmaximize"])
        self.assertEqual(self.d.port_calls("tray"),
                         [{"port": "tray", "call": "set_visible", "visible": False}])
        self.assertEqual(self.d.port_calls("notifier"),
                         [{"port": "notifier", "call": "notify", "title": "Hi", "body": ""}])


KEYS = {
    "Volume": ["id", "uuid", "name", "label", "filesystem", "mountPoint", "rootPath", "status",
               "color", "storageType", "note", "deviceTotalSpace", "fileCount", "folderCount",
               "totalSize", "lastScannedAt", "createdAt", "updatedAt", "indexStoreSize",
               "indexStoreModified", "indexStoreCreated"],
    "ScanResult": ["volumeUuid", "scanId", "scannedFiles", "scannedFolders", "scannedBytes",
                   "startedAt", "finishedAt"],
    "SearchItem": ["id", "itemType", "volumeUuid", "volumeName", "volumeLabel", "volumeStatus",
                   "volumeRootPath", "relativePath", "folderRelativePath", "name", "extension",
                   "sizeBytes", "createdAt", "modifiedAt", "isPresent"],
    "FolderContentsPage": ["folders", "files", "hasMoreFolders", "hasMoreFiles", "totalFolders",
                           "totalFiles"],
    "FolderEntry": ["id", "relativePath", "name", "depth", "isPresent"],
    "FileEntry": ["id", "relativePath", "name", "extension", "sizeBytes", "modifiedAt",
                  "isPresent"],
    "FolderStats": ["fileCount", "folderCount", "totalSizeBytes"],
    "CatalogStats": ["totalFileCount", "totalSizeBytes", "indexDataSizeBytes", "userVersion"],
    "TimelineStats": ["mode", "granularity", "totalFiles", "totalSize", "peakPeriod",
                      "peakFileCount", "oldestDate", "newestDate", "buckets"],
    "DiskMapSummary": ["volumeUuid", "scopePath", "totalSize", "totalFiles", "volumes", "folders",
                       "extensions", "largestFiles"],
    "Tag": ["id", "name", "color", "itemCount", "createdAt", "updatedAt"],
    "Note": ["entityType", "entityId", "body", "updatedAt"],
    "SmartFolder": ["id", "name", "color", "query", "volumeUuid", "tagIds", "extensions",
                    "minSizeBytes", "maxSizeBytes", "modifiedAfter", "modifiedBefore",
                    "modifiedWithinAmount", "modifiedWithinUnit", "includeMissing", "itemTypes",
                    "sortBy", "sortDirection", "folderPaths", "includeTaggedFolderDescendants",
                    "createdAt", "updatedAt"],
    "ResetCatalogResult": ["deletedVolumes", "deletedFiles", "deletedFolders", "deletedTags",
                           "deletedSmartFolders"],
}


class Catalogued(DriverCase):
    """A small scanned disk, then every catalog command's answer."""

    FILES = {"photos/2024/beach.jpg": "jpegdata", "photos/2024/sea.png": "pngdata",
             "docs/report final.pdf": "pdfpdf", "docs/notes.txt": "n", "top.txt": "abc"}

    def setUp(self):
        super().setUp()
        self.disk = self.make_disk("fixture", 0x1111, label="Fixture", files=self.FILES)
        self.set_disks([self.disk])
        self.volume = self.add_volume(self.disk)
        self.uuid = self.volume["uuid"]
        self.scan = self.d.ok("scan_volume", {"request": {"volumeUuid": self.uuid}})

    def keys(self, record, name):
        self.assertEqual(list(record.keys()), KEYS[name], name)

    def file_id(self, rel):
        items = self.d.ok("search_files", {"request": {"query": os.path.basename(rel)}})
        return next(i["id"] for i in items if i["relativePath"] == rel)

    def test_scan_and_queries(self):
        self.keys(self.scan, "ScanResult")
        self.assertEqual((self.scan["scannedFiles"], self.scan["scannedBytes"]), (5, 25))
        progress = [e for e in self.d.events if e["event"] == "scan://progress"]
        self.assertEqual(progress[-1]["payload"]["phase"], "completed")
        # A cancel while no scan runs does not reach the next scan.
        self.assertIsNone(self.d.ok("cancel_scan"))
        again = self.d.ok("scan_volume", {"request": [self.uuid, None, None]})
        self.assertEqual(again["scannedFiles"], 5)
        self.assertEqual(self.d.err("scan_volume", {"request": {"volumeUuid": "nope"}}),
                         "Volume nope not found")

        items = self.d.ok("search_files", {"request": {"query": "beach"}})
        self.assertEqual([i["relativePath"] for i in items], ["photos/2024/beach.jpg"])
        self.keys(items[0], "SearchItem")
        self.assertEqual(self.d.ok("search_files", {"request": {"query": "zzzz"}}), [])
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "txt"}}), 2)
        self.assertEqual(self.d.ok("count_search_files", {"request": ["txt"] + [None] * 17}), 2)
        self.assertEqual(self.d.err("search_files", {"request": {"limit": True}}),
                         "invalid args `request` for command `search_files`: "
                         "invalid type: boolean `true`, expected u32")

        page = self.d.ok("list_folder_contents", {"volumeUuid": self.uuid,
                                                  "folderRelativePath": "photos", "limit": None})
        self.keys(page, "FolderContentsPage")
        self.keys(page["folders"][0], "FolderEntry")
        self.assertEqual(page["files"], [])
        page = self.d.ok("list_folder_contents", {"volumeUuid": self.uuid,
                                                  "folderRelativePath": "photos/2024", "limit": 0})
        self.keys(page["files"][0], "FileEntry")
        self.assertEqual((len(page["files"]), page["hasMoreFiles"], page["totalFiles"]),
                         (1, True, 2))
        for bad in (-1, 4294967296, 1.5):
            with self.subTest(limit=bad):
                self.assertTrue(self.d.err("list_folder_contents",
                                           {"volumeUuid": self.uuid, "folderRelativePath": ".",
                                            "limit": bad})
                                .startswith("invalid args `limit` for command `list_folder_contents`"))

        stats = self.d.ok("get_folder_stats", {"volumeUuid": self.uuid,
                                               "folderRelativePath": "photos/"})
        self.assertEqual(stats, {"fileCount": 2, "folderCount": 2, "totalSizeBytes": 15})
        for root in (".", "", "./"):
            self.assertEqual(self.d.err("get_folder_stats", {"volumeUuid": self.uuid,
                                                             "folderRelativePath": root}),
                             "Root folder has no stats")
            self.assertIsNone(self.d.ok("get_folder_id", {"volumeUuid": self.uuid,
                                                          "folderRelativePath": root}))
        self.assertIsInstance(self.d.ok("get_folder_id", {"volumeUuid": self.uuid,
                                                          "folderRelativePath": "docs/"}), int)
        self.assertEqual(self.d.err("get_folder_id", {"volumeUuid": "nope",
                                                      "folderRelativePath": "docs"}),
                         "Query returned no rows")
        cat = self.d.ok("get_catalog_stats")
        self.keys(cat, "CatalogStats")
        self.assertEqual((cat["totalFileCount"], cat["totalSizeBytes"], cat["userVersion"]),
                         (5, 25, 4))
        self.assertGreater(cat["indexDataSizeBytes"], 0)
        self.assertEqual(self.d.ok("get_search_index_status"),
                         {"filesReady": True, "foldersReady": True})
        timeline = self.d.ok("get_timeline_stats", {"request": {}})
        self.keys(timeline, "TimelineStats")
        self.assertEqual(timeline["totalFiles"], 5)
        disk_map = self.d.ok("get_disk_map_summary", {"request": {"volumeUuid": self.uuid}})
        self.keys(disk_map, "DiskMapSummary")
        self.assertEqual(disk_map["totalFiles"], 5)
        volumes = self.d.ok("list_volumes")
        self.keys(volumes[0], "Volume")
        self.assertEqual(volumes[0]["fileCount"], 5)

    def test_tags_on_files(self):
        beach = self.file_id("photos/2024/beach.jpg")
        tag = self.d.ok("create_tag", {"request": {"name": "Trip"}})
        assign = {"request": {"tagId": tag["id"], "entityType": "file", "entityId": beach}}
        self.assertIsNone(self.d.ok("assign_tag_to_entity", assign))
        self.assertIsNone(self.d.ok("assign_tag_to_entity", {"request": [tag["id"], "FILE ", beach]}))
        self.assertEqual([t["name"] for t in self.d.ok("list_entity_tags",
                                                       {"request": ["file", beach]})], ["Trip"])
        self.assertEqual(self.d.ok("list_tags")[0]["itemCount"], 1)
        items = self.d.ok("list_tag_items", {"request": {"tagId": tag["id"]}})
        self.assertEqual([i["id"] for i in items], [beach])
        self.keys(items[0], "SearchItem")
        self.assertEqual(self.d.ok("count_search_files",
                                   {"request": {"query": "", "tagIds": [tag["id"]]}}), 1)
        note = self.d.ok("upsert_note", {"request": ["file", beach, "sunny"]})
        self.keys(note, "Note")
        self.assertTrue(self.d.ok("remove_tag_from_entity", assign))
        self.assertFalse(self.d.ok("remove_tag_from_entity", assign))

    def test_deletions(self):
        root = self.disk["mountPoint"]
        top = self.file_id("top.txt")
        self.assertIsNone(self.d.ok("delete_file", {"volumeUuid": self.uuid, "fileId": top}))
        self.assertFalse(os.path.exists(os.path.join(root, "top.txt")))
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "top"}}), 0)

        beach = self.file_id("photos/2024/beach.jpg")
        self.assertEqual(self.d.err("delete_file", {"volumeUuid": "other", "fileId": beach}),
                         "File does not belong to the given volume")
        for path in ["", ".", "/", " . /"]:
            self.assertEqual(self.d.err("delete_folder", {"volumeUuid": self.uuid,
                                                          "folderRelativePath": path}),
                             "Cannot delete root folder")
        outside = os.path.join(self.tmp, "outside")
        os.makedirs(outside)
        for path in ["../outside", outside, "nowhere"]:
            self.assertTrue(self.d.err("delete_folder", {"volumeUuid": self.uuid,
                                                         "folderRelativePath": path}))
        self.assertTrue(os.path.isdir(outside))

        # Another disk now sits at the root: refused, nothing touched.
        self.set_disks([dict(self.disk, serial=0x2222)])
        self.assertEqual(self.d.err("delete_folder", {"volumeUuid": self.uuid,
                                                      "folderRelativePath": "photos"}),
                         "Volume signature mismatch. Re-add the volume to refresh mount metadata.")
        self.assertEqual(self.d.err("delete_file", {"volumeUuid": self.uuid, "fileId": beach}),
                         "Volume signature mismatch. Re-add the volume to refresh mount metadata.")
        self.assertTrue(os.path.exists(os.path.join(root, "photos/2024/beach.jpg")))
        self.set_disks([self.disk])
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "beach"}}), 1)

        self.assertIsNone(self.d.ok("delete_folder", {"volumeUuid": self.uuid,
                                                      "folderRelativePath": "photos/"}))
        self.assertFalse(os.path.exists(os.path.join(root, "photos")))
        self.assertTrue(os.path.exists(os.path.join(root, "docs/notes.txt")))
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "beach"}}), 0)

    def test_maintenance(self):
        self.assertIsNone(self.d.ok("vacuum_catalog"))
        self.assertFalse(self.d.ok("delete_volume", {"volumeUuid": "nope"}))
        reset = self.d.ok("reset_catalog_data")
        self.keys(reset, "ResetCatalogResult")
        self.assertEqual((reset["deletedVolumes"], reset["deletedFiles"]), (1, 5))
        self.assertEqual(self.d.ok("list_volumes"), [])


class LongScan(DriverCase):
    def test_progress_queries_during_a_scan_and_cancel(self):
        disk = self.make_disk("big", 0x3333)
        for d in range(300):
            folder = os.path.join(disk["mountPoint"], f"d{d:03}")
            os.makedirs(folder)
            for f in range(600):
                open(os.path.join(folder, f"file{f:03}.dat"), "w").close()
        self.set_disks([disk])
        uuid = self.add_volume(disk)["uuid"]

        def running(e):
            return e["event"] == "scan://progress" and e["payload"]["phase"] == "running"

        scan = self.d.send("scan_volume", {"request": {"volumeUuid": uuid}})
        self.d.wait_event(running)
        queries = [
            self.d.send("search_files", {"request": {"query": "file001"}}),
            self.d.send("count_search_files", {"request": {"query": "file"}}),
            self.d.send("list_folder_contents", {"volumeUuid": uuid, "folderRelativePath": "."}),
            self.d.send("get_timeline_stats", {"request": {}}),
            self.d.send("get_disk_map_summary", {"request": {}}),
        ]
        for q in queries:
            self.assertTrue(self.d.wait(q)["ok"], self.d.wait(q))
        with self.d.cv:
            self.assertNotIn(json.dumps(scan), self.d.answers, "scan ended before the queries")
        self.assertIsNone(self.d.ok("cancel_scan"))
        self.assertEqual(self.d.wait(scan), {"id": scan, "ok": False, "error": "Scan cancelled"})

        # A new scan is not touched by the earlier cancel and streams its progress.
        before = len(self.d.events)
        result = self.d.ok("scan_volume", {"request": {"volumeUuid": uuid}})
        self.assertEqual(result["scannedFiles"], 180000)
        with self.d.cv:
            phases = [e["payload"]["phase"] for e in self.d.events[before:]
                      if e["event"] == "scan://progress"]
        self.assertIn("running", phases)
        self.assertEqual(phases[-1], "completed")


class Hostile(DriverCase):
    def test_deeply_nested_lines_are_refused_and_the_driver_goes_on(self):
        deep = "[" * 100000 + "]" * 100000
        for raw in ['{"id":1,"cmd":"list_volumes","args":{"x":%s}}' % deep,
                    '{"id":%s,"cmd":"list_volumes"}' % deep]:
            self.d.send("", raw=raw)
            self.assertEqual(self.d.wait(None), {"id": None, "ok": False, "error":
                             "Bad request line: Request is nested deeper than 128 levels"})
            with self.d.cv:
                del self.d.answers["null"]
        # Just within the bound: the outer object, args and 126 arrays.
        self.assertEqual(self.d.ok("list_volumes", {"x": json.loads("[" * 126 + "]" * 126)}), [])


def in_mount_namespace(script, **kw):
    """Runs a shell script in a mount namespace of its own (root only)."""
    return subprocess.Popen(["unshare", "-m", "sh", "-c", script], **kw)


def mount_namespaces_work():
    if shutil.which("unshare") is None:
        return False
    return subprocess.run(["unshare", "-m", "sh", "-c", "mount -t tmpfs none /mnt"],
                          capture_output=True).returncode == 0


@unittest.skipUnless(mount_namespaces_work(), "needs mount namespaces (root)")
class Disks(DriverCase):
    def test_a_catalog_on_a_read_only_file_system_is_named_with_the_reason(self):
        self.d.ok("list_volumes")
        self.assertEqual(self.d.close(), 0)
        os.makedirs(os.path.join(self.tmp, "empty"))
        ro = os.path.join(self.tmp, "ro")
        os.makedirs(ro)
        q = shlex.quote
        cases = [
            # An existing catalog, an existing empty folder, a new folder.
            ("app", f"Cannot open database {ro}/app/velmor.sqlite3: Read-only file system"),
            ("empty", f"Cannot open database {ro}/empty/velmor.sqlite3: Read-only file system"),
            ("new", f"Cannot create app data directory {ro}/new: Read-only file system"),
        ]
        for folder, message in cases:
            script = (f"mount --bind {q(self.tmp)} {q(ro)} && mount -o remount,bind,ro {q(ro)} && "
                      f"exec {q(DRIVER)} --app-data {q(os.path.join(ro, folder))}")
            p = in_mount_namespace(script, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
            out, err = p.communicate('{"id":1,"cmd":"list_volumes"}\n', timeout=60)
            self.assertEqual(p.returncode, 1, err)
            self.assertEqual(err.strip().splitlines()[-1], f"velmor-driver: {message}")
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "new")))
        self.assertEqual(os.listdir(os.path.join(self.tmp, "empty")), [])

    def test_listing_and_searching_work_on_a_full_disk(self):
        self.d.close()
        small = os.path.join(self.tmp, "small")
        os.makedirs(small)
        disk = self.make_disk("data", 0x4444, files={f"d/file{i}.txt": "x" for i in range(50)})
        self.set_disks([disk])
        q = shlex.quote
        script = (f"mount -t tmpfs -o size=4m none {q(small)} && "
                  f"exec {q(DRIVER)} --app-data {q(os.path.join(small, 'app'))} --volumes {q(self.volumes_file)}")
        self.d = Driver(None, popen=lambda: in_mount_namespace(
            script, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            encoding="utf-8"))
        uuid = self.add_volume(disk)["uuid"]
        self.d.ok("scan_volume", {"request": {"volumeUuid": uuid}})
        # Fill the file system the catalog lives on, seen through the driver's own root.
        fill = f"/proc/{self.d.proc.pid}/root{small}/fill"
        with open(fill, "wb") as f:
            try:
                while True:
                    f.write(b"\0" * 65536)
                    f.flush()
            except OSError:
                pass
        self.assertEqual([v["uuid"] for v in self.d.ok("list_volumes")], [uuid])
        self.assertEqual(self.d.ok("count_search_files", {"request": {"query": "file4"}}), 11)
        self.assertTrue(self.d.err("create_tag", {"request": {"name": "x"}}))
        os.remove(fill)
        self.assertEqual(self.d.ok("create_tag", {"request": {"name": "x"}})["name"], "x")


class Concurrency(DriverCase):
    def test_reads_answer_while_an_import_holds_the_catalog(self):
        files = {f"d{d:02}/file{f:03}.dat": "" for d in range(100) for f in range(200)}
        disk = self.make_disk("many", 0x6161, files=files)
        self.set_disks([disk])
        volume = self.add_volume(disk)
        self.d.ok("scan_volume", {"request": {"volumeUuid": volume["uuid"]}})
        self.d.ok("create_tag", {"request": {"name": "Kept"}})
        package = os.path.join(self.tmp, "many.velmor")
        self.d.ok("export_all_indexes", {"request": {"filePath": package}})

        imported = self.d.send("import_indexes", {"request": {"filePaths": [package]}})
        # A write waits for the import's lock on a worker of its own...
        write = self.d.send("upsert_note", {"request": ["volume", volume["id"], "later"]})
        # ...while reads answer from the catalog as it was.
        reads = [self.d.send("list_volumes"), self.d.send("list_tags"),
                 self.d.send("get_note", {"request": ["volume", volume["id"]]}),
                 self.d.send("search_files", {"request": {"query": "file001"}}),
                 self.d.send("get_catalog_stats")]
        for r in reads:
            self.assertTrue(self.d.wait(r)["ok"], self.d.wait(r))
        with self.d.cv:
            self.assertNotIn(json.dumps(imported), self.d.answers, "the import ended before the reads")
        self.assertEqual(self.d.wait(imported)["value"]["importedFiles"], 20000)
        self.assertEqual(self.d.wait(write)["value"]["body"], "later")


if __name__ == "__main__":
    DRIVER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
