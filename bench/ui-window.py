#!/usr/bin/python3
"""Idle CPU and action latency of the real velmor window.

Runs build/src/shell/velmor on its own throwaway desktop (Xvfb + openbox, software rendering)
inside its own D-Bus session with a temporary HOME, on a catalog of one volume built from a
generated tree (bench/make_tree.py). Xvfb keeps its screen in a memory-mapped file, so the
first visible change after an input is found by watching that memory, with no round trip to
the X server.

- idle: the web process's CPU (user + system, all its threads) over 10 s of the home page left
  alone with the window focused, then unfocused; percent of one core.
- actions: each action is sent with xdotool and timed from just before the key or click to the
  first change of the screen (first), and to the last change before 600 ms without one
  (settled). Ctrl+B, zoom in, opening Settings (Ctrl+, and the sidebar's entry) and the disk
  map, Alt+Right, saving the volume dialog. The pointer waits outside the window, so nothing
  but the action changes the screen. --actions times only the actions whose names hold one of
  its comma-separated words; the others still run where later ones start from their page.

    bench/ui-window.py [BUILD_DIR] [--program P] [--runs N] [--only idle,actions] [--actions WORDS]
                       [--files N] [--shots DIR]

Timings are noisy on a shared machine: the load is printed beside the figures.
"""
import argparse
import json
import mmap
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "src", "shell"))
from throwaway_desktop import Desktop, rerun_in_own_session, wait_for  # noqa: E402

SCREEN = (1920, 1080)
QUIET_S = 0.6


def load():
    return " ".join(f"{x:.2f}" for x in os.getloadavg())


class Screen:
    """Xvfb's screen as the XWD file it keeps in memory (-fbdir)."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        header_size = int.from_bytes(self.map[0:4], "big")
        ncolors = int.from_bytes(self.map[76:80], "big")
        self.start = header_size + ncolors * 12

    def pixels(self):
        return self.map[self.start:]

    def first_change(self, before, started, timeout=5.0):
        """Seconds from started to the first frame unlike before, and to the last change before a
        quiet spell; (None, None) when nothing changes."""
        first = last = None
        current = before
        while True:
            now = time.monotonic()
            if now - started > timeout or (last is not None and now - last > QUIET_S):
                break
            frame = self.pixels()
            if frame != current:
                stamp = time.monotonic()
                if first is None:
                    first = stamp
                last = stamp
                current = frame
            else:
                time.sleep(0.001)
        if first is None:
            return None, None
        return first - started, last - started


class Bench(Desktop):
    def __init__(self, args):
        super().__init__()
        self.args = args
        self.build = os.path.abspath(args.build)
        self.program = os.path.abspath(args.program or os.path.join(self.build, "src/shell/velmor"))
        self.driver = os.path.join(self.build, "tools/velmor-driver/velmor-driver")
        self.tmp = tempfile.mkdtemp(prefix="velmor-bench-window-")

    # --- the throwaway desktop ---------------------------------------------------

    def start_screen(self):
        fb = os.path.join(self.tmp, "fb")
        os.makedirs(fb)
        self.start_desktop(SCREEN, fb)
        self.screen = Screen(os.path.join(fb, "Xvfb_screen0"))

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True)
        return r.stdout.strip()

    def shot(self, name):
        if not self.args.shots:
            return
        os.makedirs(self.args.shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(self.args.shots, name)], env=self.env(), check=True)

    # --- the catalog ---------------------------------------------------------------

    def seed_catalog(self):
        tree = os.path.join(self.tmp, "Archive")
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree, "--files", str(self.args.files)],
                       check=True, stdout=subprocess.DEVNULL)
        app_data = os.path.join(self.tmp, "home", ".local", "share", "com.velmor")
        os.makedirs(app_data, mode=0o700, exist_ok=True)
        driver = subprocess.Popen([self.driver, "--app-data", app_data], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=self.env())
        ids = iter(range(1, 1000))

        def request(cmd, args):
            n = next(ids)
            driver.stdin.write(json.dumps({"id": n, "cmd": cmd, "args": args}) + "\n")
            driver.stdin.flush()
            for line in driver.stdout:
                answer = json.loads(line)
                if answer.get("id") == n:
                    if not answer.get("ok"):
                        raise SystemExit(f"ui-window: {cmd} failed: {answer}")
                    return answer.get("value")
            raise SystemExit("ui-window: velmor-driver ended")

        added = request("add_volume", {"request": {"rootPath": tree}})
        request("scan_volume", {"request": {"volumeUuid": added["volume"]["uuid"]}})
        driver.stdin.close()
        driver.wait(30)

    # --- the window ----------------------------------------------------------------

    def start_velmor(self):
        log = open(os.path.join(self.tmp, "velmor.log"), "w")
        self.velmor = self.spawn([self.program], env=self.env(), stdout=log, stderr=subprocess.STDOUT, cwd=self.tmp)

        def window():
            for wid in self.xdotool("search", "--name", "^Velmor$").split():
                if self.xdotool("getwindowname", wid) == "Velmor":
                    r = subprocess.run(["xwininfo", "-id", wid], env=self.env(), capture_output=True, text=True)
                    if "IsViewable" in r.stdout:
                        return wid
            return None

        self.wid = wait_for("the window Velmor", window, interval=0.1)
        out = self.xdotool("getwindowgeometry", "--shell", self.wid)
        g = {k: int(v) for k, v in (l.split("=", 1) for l in out.splitlines() if "=" in l) if k in "XYWIDTHHEIGHT"}
        self.origin = (g["X"], g["Y"])
        self.focus()
        time.sleep(6)

    def focus(self):
        self.xdotool("windowactivate", "--sync", self.wid)
        self.park_pointer()

    def park_pointer(self):
        self.xdotool("mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))

    def click(self, x, y):
        """A click at window coordinates; the pointer goes back outside afterwards."""
        ox, oy = self.origin
        self.xdotool("mousemove", str(ox + x), str(oy + y), "click", "1")

    def web_process(self):
        """The pid of the web process the window's view runs in."""
        def children(pid):
            try:
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    return [int(c) for c in f.read().split()]
            except OSError:
                return []
        todo, found = [self.velmor.pid], []
        while todo:
            pid = todo.pop()
            for child in children(pid):
                todo.append(child)
                try:
                    with open(f"/proc/{child}/comm") as f:
                        if f.read().strip().startswith("WebKitWebProces"):
                            found.append(child)
                except OSError:
                    pass
        return found

    @staticmethod
    def cpu_seconds(pid):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def cpu_over(self, seconds):
        """Percent of one core used by the web process(es) and by the program itself."""
        pids = self.web_process() + [self.velmor.pid]
        before = {p: self.cpu_seconds(p) for p in pids}
        t0 = time.monotonic()
        time.sleep(seconds)
        span = time.monotonic() - t0
        used = {p: self.cpu_seconds(p) - before[p] for p in pids}
        web = sum(v for p, v in used.items() if p != self.velmor.pid)
        return 100 * web / span, 100 * used[self.velmor.pid] / span

    # --- the figures ---------------------------------------------------------------

    def run(self):
        try:
            self.start_screen()
            self.seed_catalog()
            self.start_velmor()
            # The onboarding's "Skip", at the window's top right.
            self.click(1345, 27)
            self.park_pointer()
            time.sleep(3)
            self.shot("home.png")
            print(f"load {load()}", flush=True)
            if "idle" in self.args.only:
                self.idle()
            if "actions" in self.args.only:
                self.actions()
        finally:
            self.stop()

    def idle(self):
        self.focus()
        # The hero's logo turns one round (16 s) when the page opens.
        web, shell = self.cpu_over(10)
        print(f"home page, its first 10 s: web process {web:.1f} % of a core, program {shell:.1f} %"
              f" (load {load()})", flush=True)
        time.sleep(8)
        for run in range(self.args.runs):
            web, shell = self.cpu_over(10)
            print(f"idle home page, focused: web process {web:.1f} % of a core, program {shell:.1f} %"
                  f" (load {load()})", flush=True)
        # Another window takes the focus: the home page is left in the background.
        other = self.spawn(["xmessage", "-geometry", "200x50+0+0", "focus"], env=self.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        wid = self.xdotool("search", "--pid", str(other.pid)).split()
        if wid:
            self.xdotool("windowactivate", "--sync", wid[-1])
        time.sleep(1)
        web, shell = self.cpu_over(10)
        print(f"idle home page, unfocused: web process {web:.1f} % of a core, program {shell:.1f} %"
              f" (load {load()})", flush=True)
        other.terminate()
        self.focus()

    def quiet(self, timeout=10.0):
        """Waits until the screen stops changing; returns its picture."""
        current = self.screen.pixels()
        still_since = time.monotonic()
        deadline = still_since + timeout
        while time.monotonic() < deadline:
            time.sleep(0.02)
            frame = self.screen.pixels()
            if frame != current:
                current, still_since = frame, time.monotonic()
            elif time.monotonic() - still_since > QUIET_S:
                break
        return current

    def selected(self, name):
        words = [w.strip().lower() for w in (self.args.actions or "").split(",") if w.strip()]
        return not words or any(w in name.lower() for w in words)

    def timed(self, name, *xdotool_args):
        """Runs one input through xdotool on a still screen; records first and settled change."""
        if not self.selected(name):
            subprocess.run(["xdotool", *xdotool_args], env=self.env())
            self.quiet()
            return None
        before = self.quiet()
        started = time.monotonic()
        subprocess.run(["xdotool", *xdotool_args], env=self.env())
        first, settled = self.screen.first_change(before, started)
        self.times.setdefault(name, []).append((first, settled))
        return first

    def hover(self, x, y):
        ox, oy = self.origin
        self.xdotool("mousemove", str(ox + x), str(oy + y))

    def actions(self):
        self.times = {}
        self.focus()
        # Window coordinates of the sidebar's entries and controls at 1400 x 860.
        volume, disk_map, settings = (44, 143), (69, 580), (69, 819)
        edit_volume, save = (119, 260), (894, 764)
        for run in range(self.args.runs + 1):
            self.hover(*volume)
            self.xdotool("click", "1")
            self.park_pointer()
            self.quiet()
            self.shot(f"explorer.png")
            self.timed("Ctrl+B (hide the sidebar)", "key", "ctrl+b")
            self.shot(f"sidebar-hidden.png")
            self.timed("Ctrl+B (show the sidebar)", "key", "ctrl+b")
            self.timed("zoom in (Ctrl+=)", "key", "ctrl+equal")
            self.shot(f"zoomed.png")
            self.timed("actual size (Ctrl+0)", "key", "ctrl+0")
            self.timed("open Settings (Ctrl+,)", "key", "ctrl+comma")
            self.shot(f"settings.png")
            self.timed("Alt+Left (back)", "key", "alt+Left")
            self.timed("Alt+Right (forward)", "key", "alt+Right")
            self.hover(*disk_map)
            self.timed("open the disk map (click)", "click", "1")
            self.park_pointer()
            self.quiet()
            self.shot(f"disk-map.png")
            self.hover(*settings)
            self.timed("open Settings (sidebar click)", "click", "1")
            self.park_pointer()
            self.quiet()
            if not self.selected("save the volume dialog (click)"):
                continue
            # The volume dialog from the sidebar's menu: a new label, the focus off the field (its
            # caret blinks), then Save.
            self.hover(*volume)
            self.xdotool("click", "3")
            time.sleep(0.8)
            self.hover(*edit_volume)
            self.xdotool("click", "1")
            time.sleep(1.5)
            self.xdotool("key", "ctrl+a")
            self.xdotool("type", f"Archive {run}")
            self.xdotool("key", "Tab")
            self.hover(*save)
            self.shot(f"volume-dialog.png")
            self.timed("save the volume dialog (click)", "click", "1")
            self.park_pointer()
        print(f"actions, {self.args.runs} runs after a warm-up (load {load()}): first visible change / settled, ms")
        for name, values in self.times.items():
            values = values[1:]
            firsts = sorted(v[0] * 1000 for v in values if v[0] is not None)
            settled = sorted(v[1] * 1000 for v in values if v[1] is not None)
            if not firsts:
                print(f"  {name}: no change seen")
                continue
            print(f"  {name}: median {firsts[len(firsts) // 2]:.0f} (max {firsts[-1]:.0f}) / settled "
                  f"{settled[len(settled) // 2]:.0f}" + ("" if len(firsts) == len(values) else
                                                        f"; {len(values) - len(firsts)} unseen"), flush=True)

    def stop(self):
        self.stop_all()
        shutil.rmtree(self.tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default=os.path.join(REPO, "build"))
    ap.add_argument("--program", help="the program to measure, default BUILD_DIR/src/shell/velmor")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", default="idle,actions")
    ap.add_argument("--actions", default=None, help="comma-separated words: time only the actions named so")
    ap.add_argument("--files", type=int, default=20_000)
    ap.add_argument("--shots", default=None, help="folder for screenshots of the window")
    args = ap.parse_args()
    status = rerun_in_own_session()
    if status is not None:
        return status
    try:
        Bench(args).run()
    except AssertionError as e:
        raise SystemExit(f"ui-window: {e}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
