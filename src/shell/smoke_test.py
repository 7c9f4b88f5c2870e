#!/usr/bin/python3
"""Desktop smoke test of the real velmor program.

Runs it on a throwaway desktop (Xvfb + openbox) inside its own D-Bus session
with a temporary HOME. A python-dbusmock object plays the status-notifier
watcher, so the tray item registers and its menu can be driven over D-Bus.

    smoke_test.py PATH/TO/velmor PATH/TO/velmor_placeholder ARTIFACT_DIR

velmor is the program with the interface it was built with; velmor_placeholder
is the same program with the placeholder page, which puts the last menu action
into its title so the test can read it from the window.

Checks: the window "Velmor" appears at 1400 x 860; setup creates the catalog in
a 0700 app-data folder; the page renders from the embedded assets (screenshot
kept in ARTIFACT_DIR, checked not blank); a close request hides the window while
the process runs on; the tray menu's "Quit Velmor" ends the process with 0; the
page's drag region moves the window and the frame band resizes it down to
1100 x 700; the menu bar stays hidden until Alt shows it over the page, works from
the keyboard and hides again; Ctrl+Shift+D, Ctrl+Shift+., Ctrl+B and Alt+Left
reach the page as menu actions while the bar is hidden, Ctrl+Shift+D and
Ctrl+Shift+. also while an import of 100000 files runs (the page's reads
answered meanwhile); Ctrl+Q in the window ends the process with 0 even with a
tray; with a watcher but no status-notifier host, and with no watcher at all,
a close request ends the process with 0; a start whose app-data folder cannot
be created or whose catalog cannot be made (below a file, on a read-only file
system) fails setup with a non-zero status, naming the path and the reason.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from throwaway_desktop import Desktop, rerun_in_own_session, wait_for


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    status = rerun_in_own_session()
    if status is not None:
        return status
    return Smoke(sys.argv[1], sys.argv[2], sys.argv[3]).run()


class Smoke(Desktop):
    def __init__(self, program, placeholder, artifacts):
        super().__init__()
        self.program = os.path.abspath(program)
        self.placeholder = os.path.abspath(placeholder)
        self.artifacts = os.path.abspath(artifacts)
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        print(("PASS " if ok else "FAIL ") + name + (f": {detail}" if detail else ""), flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok

    def run(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self.tmp = tempfile.mkdtemp(prefix="velmor-smoke-")
        try:
            self.start_desktop()
            self.start_watcher()
            self.desktop_checks()
            self.page_checks()
            self.ctrl_q_check()
            self.no_tray_host_check()
            self.setup_failure_check()
        except AssertionError as e:
            self.check("smoke run", False, str(e))
        finally:
            self.stop_all()
            shutil.rmtree(self.tmp, ignore_errors=True)
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        return 0 if self.failed == 0 else 1

    # --- the throwaway desktop -------------------------------------------------

    def start_watcher(self):
        import dbus
        self.watcher = self.spawn([sys.executable, "-m", "dbusmock", "org.kde.StatusNotifierWatcher",
                                   "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher"], stdout=subprocess.DEVNULL)
        self.bus = dbus.SessionBus()
        wait_for("the status-notifier watcher", lambda: self.bus.name_has_owner("org.kde.StatusNotifierWatcher"))
        mock = dbus.Interface(self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher"),
                              "org.freedesktop.DBus.Mock")
        iface = "org.kde.StatusNotifierWatcher"
        mock.AddProperties(iface, {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
        })
        mock.AddMethod(iface, "RegisterStatusNotifierItem", "s", "", "")
        mock.AddMethod(iface, "RegisterStatusNotifierHost", "s", "", "")
        self.mock = mock

    # --- the checks ------------------------------------------------------------

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True)
        return r.stdout.strip()

    def window_named(self, name):
        # The search matches loosely (GDK's hidden leader window is "velmor"); keep exact titles.
        for wid in self.xdotool("search", "--name", f"^{re.escape(name)}$").split():
            if self.xdotool("getwindowname", wid) == name and self.mapped(wid):
                return wid
        return None

    def mapped(self, wid):
        r = subprocess.run(["xwininfo", "-id", wid], env=self.env(), capture_output=True, text=True)
        return "IsViewable" in r.stdout

    def wm_state(self, wid):
        """"Normal", "Iconic" (minimised) or "Withdrawn" (hidden) as the window manager sees it."""
        r = subprocess.run(["xprop", "-id", wid, "WM_STATE"], env=self.env(), capture_output=True, text=True)
        for line in r.stdout.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return "Withdrawn"

    def start(self, program, log_name):
        log = open(os.path.join(self.artifacts, log_name), "w")
        proc = self.spawn([program], env=self.env(), stdout=log, stderr=subprocess.STDOUT, cwd=self.tmp)
        wid = wait_for("the window Velmor", lambda: self.window_named("Velmor"))
        return proc, wid

    def desktop_checks(self):
        """The real program with the interface it was built with."""
        velmor, wid = self.start(self.program, "velmor.log")
        info = subprocess.run(["xwininfo", "-id", wid], env=self.env(), capture_output=True, text=True).stdout
        size = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
        self.check("window title and size", size.get("Width") == "1400" and size.get("Height") == "860",
                   f"{size.get('Width')} x {size.get('Height')}")

        data = os.path.join(self.tmp, "home", ".local", "share", "com.velmor")
        catalog = os.path.join(data, "velmor.sqlite3")
        wait_for("the catalog", lambda: os.path.exists(catalog), 10)
        self.check("setup created the catalog in a private folder",
                   os.stat(data).st_mode & 0o777 == 0o700 and os.path.getsize(catalog) > 0,
                   oct(os.stat(data).st_mode & 0o777))

        # Give the page time to load its scripts and paint.
        time.sleep(4)
        shot = os.path.join(self.artifacts, "window.png")
        subprocess.run(["import", "-window", "root", shot], env=self.env(), check=True)
        colours = subprocess.run(["identify", "-format", "%k", shot], capture_output=True, text=True).stdout
        self.check("page rendered", colours.isdigit() and int(colours) > 16, f"{colours} colours in {shot}")

        self.check("tray item registered", bool(self.mock.GetMethodCalls("RegisterStatusNotifierItem")))
        self.close_hides_then_tray_quits(velmor, wid)

    def page_checks(self):
        """The same program with the placeholder page, which shows the last menu action in its title."""
        velmor, wid = self.start(self.placeholder, "velmor-placeholder.log")
        time.sleep(2)
        self.window_moves_and_resizes(wid)
        self.xdotool("windowactivate", "--sync", wid)
        hidden = self.menu_strip(wid, "menu-bar-hidden.png")
        # Alt held a moment past Right: the page, busy with the Alt (see the placeholder), gives the
        # web view's copy of it back to the window before the release.
        self.xdotool("keydown", "alt")
        self.xdotool("key", "Right")
        time.sleep(0.4)
        self.xdotool("keyup", "alt")
        self.check("alt held over Right reaches the page as nav_forward", self.page_got("nav_forward"))
        # Ctrl+Shift+. is a shifted punctuation key: GTK alone would see ">" and miss it.
        for keys, action in (("ctrl+shift+d", "new_disk"), ("ctrl+shift+period", "toggle_hidden_files"),
                             ("ctrl+b", "toggle_sidebar"), ("alt+Left", "nav_back")):
            self.xdotool("key", "--clearmodifiers", keys)
            self.check(f"{keys} reaches the page as {action} with the menu bar hidden, list_volumes reaches the core",
                       self.page_got(action))
        self.check("the menu bar stays hidden", self.same_picture(hidden, self.menu_strip(wid, "menu-bar-after-keys.png")))
        # Alt alone shows the bar with its first menu open; the keyboard walks it to Navigate > Forward.
        self.xdotool("key", "alt")
        time.sleep(1)
        shown = self.menu_strip(wid, "menu-bar-shown.png")
        self.check("Alt shows the menu bar over the page", not self.same_picture(hidden, shown))
        for key in ("Right", "Right", "Right", "Down", "Down", "Return"):
            self.xdotool("key", key)
            time.sleep(0.3)
        self.check("the shown menu bar works from the keyboard", self.page_got("nav_forward"))
        time.sleep(0.5)
        self.check("the menu bar hides once its menu is done",
                   self.same_picture(hidden, self.menu_strip(wid, "menu-bar-hidden-again.png")))
        self.responsive_during_an_import(wid)
        self.close_hides_then_tray_quits(velmor, wid)

    def page_got(self, action):
        try:
            # An empty catalog lists no volume: the page's command went through the core.
            return wait_for(f"{action} in the page", lambda: self.window_named(f"Velmor menu:{action} core:[]"), 15)
        except AssertionError:
            return None

    def menu_strip(self, wid, name):
        """The window's top-left corner, where the menu bar appears, as a picture kept in the artifacts."""
        g = self.geometry(wid)
        shot = os.path.join(self.artifacts, name)
        subprocess.run(["import", "-window", "root", "-crop", f"640x300+{g['X']}+{g['Y']}", "+repage", shot],
                       env=self.env(), check=True)
        return shot

    def same_picture(self, a, b):
        r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", a, b, "null:"], capture_output=True, text=True)
        return r.stderr.strip().split(" ")[0] == "0"

    def write_import_package(self, folders, files_per_folder):
        """One volume's package in the program's working folder, for the placeholder's "New Tag"."""
        stamp = "2026-01-01T00:00:00+00:00"

        def folder(path, parent, name, depth):
            return {"relative_path": path, "parent_relative_path": parent, "name": name, "depth": depth,
                    "created_at": stamp, "updated_at": stamp, "last_seen_scan_index": 0, "is_present": True}

        def file(folder_path, name):
            return {"relative_path": f"{folder_path}/{name}", "folder_relative_path": folder_path, "name": name,
                    "extension": "dat", "normalized_name": name, "size_bytes": 1000, "modified_at": stamp,
                    "created_at_fs": None, "created_at": stamp, "updated_at": stamp, "last_seen_scan_index": 0,
                    "is_present": True}

        names = [f"d{d:04}" for d in range(folders)]
        bundle = {
            "volume": {"uuid": "5a0e0000-0000-5000-8000-000000000001", "signature": "windows-serial:1|ext4|1",
                       "name": "Smoke", "label": None, "filesystem": "ext4", "mount_point": "/media/smoke",
                       "root_path": "/media/smoke", "color": None, "storage_type": "hdd", "device_total_space": 1,
                       "file_count": 0, "folder_count": 0, "total_size": 0, "last_scanned_at": stamp,
                       "created_at": stamp, "updated_at": stamp},
            "scans": [{"started_at": stamp, "finished_at": stamp, "scanned_files": 0, "scanned_folders": 0,
                       "scanned_bytes": 0, "status": "completed"}],
            "folders": [folder(".", None, "Smoke", 0)] + [folder(n, ".", n, 1) for n in names],
            "files": [file(n, f"file{f:04}.dat") for n in names for f in range(files_per_folder)],
            "volume_note": None, "folder_notes": [], "file_notes": [], "folder_tags": [], "file_tags": [],
        }
        package = {"format": "velmor-export", "version": 1, "exported_at": stamp, "scope": "volume",
                   "volumes": [bundle], "tags": [], "smart_folders": []}
        with open(os.path.join(self.tmp, "velmor-smoke-import.velmor"), "w") as f:
            json.dump(package, f)

    def responsive_during_an_import(self, wid):
        """While an import runs, menu accelerators still reach the page and the page's reads the core."""
        self.write_import_package(100, 1000)
        title = lambda: self.xdotool("getwindowname", wid)
        self.xdotool("key", "--clearmodifiers", "ctrl+shift+t")
        try:
            wait_for("the import to start", lambda: title().endswith(" import:running"), 15)
        except AssertionError as e:
            self.check("an import starts from the page", False, str(e))
            return
        waits, during = [], 0
        for i in range(6):
            action, keys = (("new_disk", "ctrl+shift+d"), ("toggle_hidden_files", "ctrl+shift+period"))[i % 2]
            started = time.monotonic()
            self.xdotool("key", "--clearmodifiers", keys)
            try:
                seen = wait_for(f"{action} during the import",
                                lambda: (t := title()).startswith(f"Velmor menu:{action} ") and t, 30, 0.02)
            except AssertionError:
                break
            waits.append(time.monotonic() - started)
            during += seen.endswith(" import:running")
        detail = (f"{during} of 6 answered during the import; key to page to core and back to the title in "
                  + ", ".join(f"{w * 1000:.0f}" for w in waits) + " ms")
        self.check("menu actions and the core answer while an import runs", during >= 3, detail)
        try:
            wait_for("the import to end", lambda: title().endswith(" import:done"), 240, 0.5)
            done = True
        except AssertionError:
            done = False
        self.check("the import of 100000 files ends", done, title()[-80:])

    def close_hides_then_tray_quits(self, velmor, wid):
        subprocess.run(["wmctrl", "-i", "-c", wid], env=self.env())
        try:
            wait_for("the window to hide", lambda: not self.mapped(wid) and self.wm_state(wid) == "Withdrawn", 10)
            hidden = True
        except AssertionError:
            hidden = False
        time.sleep(1)
        self.check("close hides the window", hidden and velmor.poll() is None, self.wm_state(wid))

        items = [str(c[1][0]) for c in self.mock.GetMethodCalls("RegisterStatusNotifierItem")]
        if items:
            self.tray_quit(items[-1], velmor.pid)
        try:
            code = velmor.wait(20)
        except subprocess.TimeoutExpired:
            code = None
        self.check("tray quit ends with 0", code == 0, f"exit status {code}")

    def geometry(self, wid):
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        pairs = (line.split("=", 1) for line in out.splitlines() if "=" in line)
        return {k: int(v) for k, v in pairs if k in ("X", "Y", "WIDTH", "HEIGHT")}

    def window_moves_and_resizes(self, wid):
        g = self.geometry(wid)
        # The placeholder page is one drag region; the shell moves the window.
        x, y = g["X"] + g["WIDTH"] // 2, g["Y"] + g["HEIGHT"] // 2
        self.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.3", "mousemove", str(x + 40),
                     str(y + 20), "sleep", "0.3", "mousemove", str(x + 80), str(y + 40), "sleep", "0.3", "mouseup", "1")
        time.sleep(0.5)
        moved = self.geometry(wid)
        self.check("drag region moves the window", (moved["X"], moved["Y"]) == (g["X"] + 80, g["Y"] + 40),
                   f"{g['X']},{g['Y']} -> {moved['X']},{moved['Y']}")
        # The frame band resizes; the minimum size holds.
        cx, cy = moved["X"] + moved["WIDTH"] - 2, moved["Y"] + moved["HEIGHT"] - 2
        self.xdotool("mousemove", str(cx), str(cy), "mousedown", "1", "sleep", "0.3", "mousemove", str(cx - 300),
                     str(cy - 300), "sleep", "0.3", "mousemove", str(cx - 600), str(cy - 600), "sleep", "0.3",
                     "mouseup", "1")
        time.sleep(0.5)
        small = self.geometry(wid)
        self.check("edge resizing stops at the minimum size", (small["WIDTH"], small["HEIGHT"]) == (1100, 700),
                   f"{small['WIDTH']} x {small['HEIGHT']}")

    def tray_quit(self, item, pid):
        import dbus
        # The item registers by object path on its own connection, or by bus name.
        if item.startswith("/"):
            path = item
            daemon = dbus.Interface(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                    "org.freedesktop.DBus")
            owners = [n for n in daemon.ListNames() if n.startswith(":")
                      and int(daemon.GetConnectionUnixProcessID(n)) == pid]
            sender = owners[0] if owners else None
        else:
            sender, _, rest = item.partition("/")
            path = "/" + rest if rest else "/StatusNotifierItem"
        if sender is None:
            self.check("tray menu has Quit Velmor", False, "no bus connection of velmor")
            return
        props = dbus.Interface(self.bus.get_object(sender, path), "org.freedesktop.DBus.Properties")
        menu_path = props.Get("org.kde.StatusNotifierItem", "Menu")
        menu = dbus.Interface(self.bus.get_object(sender, menu_path), "com.canonical.dbusmenu")
        _, layout = menu.GetLayout(0, -1, [])
        quit_id = None
        for child in layout[2]:
            cid, cprops = child[0], child[1]
            if str(cprops.get("label", "")).replace("_", "") == "Quit Velmor":
                quit_id = cid
        self.check("tray menu has Quit Velmor", quit_id is not None)
        if quit_id is not None:
            # The program may end before it answers the click; its exit status is what counts.
            menu.Event(quit_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), ignore_reply=True)

    def ctrl_q_check(self):
        """Ctrl+Q over the real interface quits, although a tray host is there."""
        velmor, wid = self.start(self.program, "velmor-ctrl-q.log")
        time.sleep(3)
        self.xdotool("windowactivate", "--sync", wid)
        self.xdotool("key", "--clearmodifiers", "ctrl+q")
        self.check("Ctrl+Q ends the process with 0", self.exit_status(velmor) == 0,
                   f"exit status {velmor.poll()}")

    def close_ends_without_host(self, what, log_name):
        velmor, wid = self.start(self.program, log_name)
        time.sleep(1)
        subprocess.run(["wmctrl", "-i", "-c", wid], env=self.env())
        code = self.exit_status(velmor)
        self.check(f"with {what}, a close request ends the process with 0", code == 0, f"exit status {code}")

    def exit_status(self, proc, timeout=15):
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.terminate()
            proc.wait(10)
            return None

    def no_tray_host_check(self):
        import dbus
        # The watcher stays, but no host draws items (a stock GNOME session with a watcher only).
        props = dbus.Interface(self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher"),
                               "org.freedesktop.DBus.Properties")
        props.Set("org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered", dbus.Boolean(False))
        self.close_ends_without_host("a watcher but no tray host", "velmor-no-host.log")
        # The watcher leaves the bus: no status-notifier host is there any more.
        self.watcher.terminate()
        self.watcher.wait(10)
        wait_for("the watcher to leave", lambda: not self.bus.name_has_owner("org.kde.StatusNotifierWatcher"))
        self.close_ends_without_host("no status-notifier watcher", "velmor-no-watcher.log")

    def setup_failure_check(self):
        blocker = os.path.join(self.tmp, "not-a-folder")
        with open(blocker, "w") as f:
            f.write("x")
        data = os.path.join(blocker, "com.velmor")
        # On a read-only file system (a read-only bind mount of a folder of
        # ours, root only): a new app-data folder, and an empty one.
        source = os.path.join(self.tmp, "ro-source")
        ro = os.path.join(self.tmp, "ro")
        os.makedirs(os.path.join(source, "old", "com.velmor"))
        os.makedirs(ro)
        cases = [("a folder below a file", [], blocker,
                  f"Cannot create app data directory {data}: {blocker}: Not a directory")]
        q = shlex.quote
        mount = f"mount --bind {q(source)} {q(ro)} && mount -o remount,bind,ro {q(ro)} && exec {q(self.program)}"
        if mount_namespaces_work():
            cases += [
                ("a new folder on a read-only file system", ["unshare", "-m", "sh", "-c", mount], ro,
                 f"Cannot create app data directory {ro}/com.velmor: Read-only file system"),
                ("an empty folder on a read-only file system", ["unshare", "-m", "sh", "-c", mount],
                 os.path.join(ro, "old"),
                 f"Cannot open database {ro}/old/com.velmor/velmor.sqlite3: Read-only file system"),
            ]
        else:
            print("SKIP read-only app-data folders: needs mount namespaces (root)", flush=True)
        for what, prefix, data_home, message in cases:
            r = subprocess.run(prefix or [self.program], env=self.env(XDG_DATA_HOME=data_home),
                               capture_output=True, text=True, timeout=60)
            expected = f"Velmor setup failed: {message}\n"
            self.check(f"setup fails on {what}, naming the path and the reason",
                       r.returncode != 0 and expected in r.stderr,
                       f"status {r.returncode}, stderr {r.stderr.strip()[-300:]!r}")
        self.check("nothing is written on the read-only file system",
                   os.listdir(source) == ["old"] and os.listdir(os.path.join(source, "old", "com.velmor")) == [])


def mount_namespaces_work():
    if shutil.which("unshare") is None:
        return False
    return subprocess.run(["unshare", "-m", "sh", "-c", "mount -t tmpfs none /mnt"],
                          capture_output=True).returncode == 0

if __name__ == "__main__":
    sys.exit(main())
