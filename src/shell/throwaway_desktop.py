"""A throwaway desktop for driving the real program: Xvfb and openbox inside a D-Bus session of
the caller's own, with a temporary HOME and runtime folder. The desktop smoke test and
bench/ui-window.py build on it; one thread."""
import os
import subprocess
import sys
import time

SESSION_FLAG = "VELMOR_DESKTOP_SESSION"


def rerun_in_own_session():
    """Runs this script again inside a D-Bus session of its own and returns its exit status;
    None when it already runs inside one."""
    if os.environ.get(SESSION_FLAG) == "1":
        return None
    env = dict(os.environ, **{SESSION_FLAG: "1"})
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return subprocess.call(["dbus-run-session", "--", sys.executable, *sys.argv], env=env)


def wait_for(what, predicate, timeout=30.0, interval=0.2):
    """The predicate's first true value; AssertionError when none comes in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Desktop:
    """Owns the processes it spawns; a subclass sets self.tmp before env() or start_desktop()."""

    def __init__(self):
        self.procs = []
        self.display = ""
        self.tmp = None

    def spawn(self, args, **kw):
        p = subprocess.Popen(args, stdin=kw.pop("stdin", subprocess.DEVNULL), **kw)
        self.procs.append(p)
        return p

    def env(self, **extra):
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700, exist_ok=True)
        env = dict(os.environ)
        for key in ("XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            env.pop(key, None)
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, DISPLAY=self.display, NO_AT_BRIDGE="1",
                   LIBGL_ALWAYS_SOFTWARE="1")
        env.update(extra)
        return env

    def start_desktop(self, size=(1920, 1080), fbdir=None):
        """Xvfb at size (keeping its screen as a file in fbdir when given), then openbox."""
        read_fd, write_fd = os.pipe()
        args = ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{size[0]}x{size[1]}x24"]
        if fbdir:
            args += ["-fbdir", fbdir]
        self.spawn(args + ["-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number
        self.spawn(["openbox"], env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def stop_all(self):
        """Ends every spawned process that still runs, newest first."""
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
