#!/usr/bin/env python3
"""Benchmarks of Palvex.exe under Wine with the simulated keyboard and Tremo running.

Starts a fresh simulation (scripts/sim start), then measures:

- the start: in process (palvex_bench start: every step of the main window's start up
  to its first paint), started by CreateProcess inside Wine as the shell or Tremo's menu
  starts it (palvex_bench launch), and started from a Linux shell with `wine` (the clock
  of this script from the exec until palvex_bench wait-painted sees the window painted);
- a click on a key until the key assignment dialog is shown and painted: xdotool clicks
  the key's rectangle, palvex_bench wait-painted takes the time;
- the idle CPU time of Palvex's process with each tab shown (utime + stime of its Linux
  process over IDLE_SECONDS), and of the simulation's wineserver over the same time.

Environment: BUILD_DIR (default build/), SIM_DIR (default $BUILD_DIR/windows/bench-sim),
IDLE_SECONDS (60), ROUNDS (20). The figures go to stdout and $BUILD_DIR/windows/palvex-bench.txt.
"""
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BUILD = os.environ.get("BUILD_DIR", os.path.join(ROOT, "build"))
SIM_DIR = os.environ.get("SIM_DIR", os.path.join(BUILD, "windows", "bench-sim"))
BIN = os.path.join(BUILD, "windows", "bin")
SIM = os.path.join(ROOT, "scripts", "sim")
IDLE_SECONDS = int(os.environ.get("IDLE_SECONDS", "60"))
ROUNDS = int(os.environ.get("ROUNDS", "20"))
MAIN = "Dravex Orsel RGB Keyboard"
KEY_ASSIGN = "Dravex Orsel RGB key assignment"
CAPS_LOCK = 44  # key position of Caps Lock
ENV = dict(os.environ, BUILD_DIR=BUILD, SIM_DIR=SIM_DIR)
for name in ("WINEPREFIX", "WINESERVER", "DISPLAY"):
    ENV.pop(name, None)

out_lines = []


def say(line=""):
    print(line, flush=True)
    out_lines.append(line)


def sim(*args, timeout=300):
    r = subprocess.run([SIM, *map(str, args)], env=ENV, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=timeout)
    if r.returncode != 0:
        raise SystemExit(f"scripts/sim {' '.join(map(str, args))} failed: {r.stderr.strip()}")
    return r.stdout


def sim_env():
    env = dict(ENV)
    for line in sim("env").splitlines():
        m = re.match(r"export (\w+)='?(.*?)'?$", line)
        if m:
            env[m.group(1)] = m.group(2)
    return env


def bench(*args, timeout=600):
    return sim("exec", os.path.join(BIN, "palvex_bench.exe"), *args, timeout=timeout)


def point(*args):
    x, y = bench(*args).split()
    return x, y


class PaintWatch:
    """palvex_bench wait-painted, started and ready before the action it times."""

    def __init__(self, title, seconds=30):
        self.proc = subprocess.Popen([SIM, "exec", os.path.join(BIN, "palvex_bench.exe"), "wait-painted", title,
                                      str(seconds)], env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise SystemExit("palvex_bench wait-painted did not start")

    def stamps_after(self, t0_ns):
        """Milliseconds from t0 until the window was painted, appeared, was shown."""
        line = self.proc.stdout.readline().split()
        self.proc.wait(timeout=60)
        if len(line) != 6 or line[0] != "painted":
            raise SystemExit("the window was not painted in time")
        painted, found, shown = (int(line[i]) * 1000 for i in (1, 3, 5))
        return tuple((t - t0_ns) / 1e6 for t in (painted, found, shown))

    def painted_ms_after(self, t0_ns):
        return self.stamps_after(t0_ns)[0]


def xdotool(env, *args):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True, timeout=30)


def summary(name, values):
    values = sorted(values)
    say(f"{name:58} {statistics.median(values):8.1f} {values[0]:8.1f} {values[-1]:8.1f}")


def in_prefix(pattern):
    """Linux pid of a process of this simulation's prefix (other prefixes may run beside it)."""
    r = subprocess.run(["pgrep", "-f", pattern], capture_output=True, text=True)
    for pid in r.stdout.split():
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={SIM_DIR}/prefix".encode() in f.read().split(b"\0"):
                    return pid
        except OSError:
            pass
    return None


def server_of_prefix():
    st = os.stat(os.path.join(SIM_DIR, "prefix"))
    name = f"server-{st.st_dev:x}-{st.st_ino:x}"
    r = subprocess.run(["pgrep", "wineserver"], capture_output=True, text=True)
    for pid in r.stdout.split():
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == name:
                return pid
        except OSError:
            pass
    return None


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_palvex_from_linux(env):
    """Palvex started from a Linux shell, as a desktop launcher under Wine starts it."""
    return subprocess.Popen(["wine", os.path.join(BIN, "Palvex.exe")], cwd=BIN, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def close_palvex(env, proc=None):
    xdotool(env, "mousemove", *point("skin-point", MAIN, "skin_Config.ini", 22), "click", 1)  # Cancel
    bench("wait-gone", MAIN, 20)
    if proc:
        proc.wait(timeout=30)


def main():
    for tool in ("xdotool", "pgrep"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            raise SystemExit(f"{tool} is needed (scripts/setup installs it)")
    subprocess.run([SIM, "stop"], env=ENV, capture_output=True)
    try:
        sim("start")
        env = sim_env()
        load = os.getloadavg()
        say(f"# Palvex benchmarks ({time.strftime('%Y-%m-%d')}, "
            f"{subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()}, "
            f"load average {load[0]:.1f} at the start)")
        say(bench("start", ROUNDS).rstrip())
        say(bench("launch", ROUNDS).rstrip())

        say(f"# Palvex.exe started from a Linux shell with wine, {ROUNDS // 2} times "
            "(ms: median, min, max)")
        times = []
        for _ in range(ROUNDS // 2):
            watch = PaintWatch(MAIN)
            t0 = time.time_ns()
            proc = start_palvex_from_linux(env)
            times.append(watch.painted_ms_after(t0))
            close_palvex(env, proc)
        summary("exec of wine until the main window is shown and painted", times)

        proc = start_palvex_from_linux(env)
        PaintWatch(MAIN).painted_ms_after(time.time_ns())
        say(f"# a click on Caps Lock until the key assignment dialog is shown and painted, {ROUNDS} times")
        key = point("key-point", CAPS_LOCK)
        stamps = []
        for _ in range(ROUNDS):
            watch = PaintWatch(KEY_ASSIGN)
            xdotool(env, "mousemove", *key)
            t0 = time.time_ns()
            xdotool(env, "click", 1)
            stamps.append(watch.stamps_after(t0))
            xdotool(env, "mousemove", *point("skin-point", KEY_ASSIGN, "skin_swap_key.ini", 3), "click", 1)
            bench("wait-gone", KEY_ASSIGN, 10)
        summary("xdotool click until the dialog window exists", [s[1] for s in stamps])
        summary("xdotool click until the dialog is shown", [s[2] for s in stamps])
        summary("xdotool click until the dialog is shown and painted", [s[0] for s in stamps])

        palvex = in_prefix(r"Palvex\.exe")
        server = server_of_prefix()
        say(f"# idle CPU time, {IDLE_SECONDS} s per tab, the mouse left on the tab (Palvex's process; "
            "the simulation's wineserver serves Tremo and the keyboard too)")
        tabs = ["keys", "macros", "advanced", "lighting"]
        for i, name in enumerate(tabs):
            xdotool(env, "mousemove", *point("skin-point", MAIN, "skin_Config.ini", i + 1), "click", 1)
            time.sleep(3)
            p0, s0 = cpu_seconds(palvex), cpu_seconds(server)
            time.sleep(IDLE_SECONDS)
            p1, s1 = cpu_seconds(palvex), cpu_seconds(server)
            say(f"tab {name:9} Palvex {p1 - p0:5.2f} s ({100 * (p1 - p0) / IDLE_SECONDS:.2f} % of a core), "
                f"wineserver {s1 - s0:5.2f} s")
        # The same with the mouse away from the window.
        xdotool(env, "mousemove", 5, 1000)
        time.sleep(3)
        p0, s0 = cpu_seconds(palvex), cpu_seconds(server)
        time.sleep(IDLE_SECONDS)
        p1, s1 = cpu_seconds(palvex), cpu_seconds(server)
        say(f"tab {'lighting':9} Palvex {p1 - p0:5.2f} s ({100 * (p1 - p0) / IDLE_SECONDS:.2f} % of a core), "
            f"wineserver {s1 - s0:5.2f} s, the mouse off the window")
        close_palvex(env, proc)
    finally:
        subprocess.run([SIM, "stop"], env=ENV, capture_output=True)
        with open(os.path.join(BUILD, "windows", "palvex-bench.txt"), "w") as f:
            f.write("\n".join(out_lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
