"""What every end-to-end test on the simulated keyboard needs: scripts/sim, waiting for
a condition with a time limit, the keyboard's journal, the settings files.

A test calls configure(root, sim_dir, build_dir) once, then the functions below.
"""
import hashlib
import os
import re
import subprocess
import tempfile
import time

ROOT = SIM = SIM_DIR = None
ENV = {}


class Failure(Exception):
    pass


def configure(root, sim_dir, build_dir):
    """scripts/sim of the checkout root, for the simulation in sim_dir, with the
    programs of build_dir/windows/bin."""
    global ROOT, SIM, SIM_DIR, ENV
    ROOT, SIM_DIR = root, sim_dir
    SIM = os.path.join(root, "scripts", "sim")
    ENV = dict(os.environ, SIM_DIR=sim_dir, BUILD_DIR=os.path.abspath(build_dir))
    # The harness's own prefix and display must not leak into the session's.
    for name in ("WINEPREFIX", "WINESERVER", "DISPLAY"):
        ENV.pop(name, None)


SKIP = 77  # CTest's SKIP_RETURN_CODE for the sessions


def run_case(cases, name):
    """Runs one case of a session; prints a closing line and gives the exit code:
    0 passed, SKIP skipped, 1 failed (a failed check or a command that timed out)."""
    try:
        rc = cases[name]()
    except Failure as e:
        print(f"FAILED {name}: {e}")
        return 1
    except subprocess.TimeoutExpired as e:
        print(f"FAILED {name}: timeout: {e}")
        return 1
    print(f"{name}: {'skipped' if rc == SKIP else 'passed'}")
    return rc or 0


def stop_case():
    """The last case of every session: ends the simulation, whatever it left running."""
    sim("stop", check_rc=False)


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, seconds, what):
    end = time.time() + seconds
    while True:
        if condition():
            return
        if time.time() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


def sim(*args, timeout=120, check_rc=True):
    r = subprocess.run([SIM, *map(str, args)], env=ENV, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=timeout)
    if check_rc and r.returncode != 0:
        raise Failure(f"scripts/sim {' '.join(map(str, args))} failed ({r.returncode}): {r.stderr.strip()}")
    return r.stdout


def picture_pixel(path, x, y):
    """The colour of one pixel of a picture file, as (r, g, b)."""
    out = subprocess.run(["/usr/bin/convert", path, "-crop", f"1x1+{x}+{y}", "-format",
                          "%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]", "info:"],
                         capture_output=True, text=True, timeout=30).stdout
    return tuple(int(v) for v in out.split())


def screen_signature():
    """A digest of what the simulation's screen shows now."""
    fd, path = tempfile.mkstemp(suffix=".ppm")
    os.close(fd)
    try:
        sim("screenshot", path)  # PPM: pixels only, no time stamps
        with open(path, "rb") as f:
            return hashlib.sha1(f.read()).digest()
    finally:
        os.remove(path)


def settled(what, since=None, seconds=15):
    """Waits until the screen shows the same picture twice running, so what the last
    input started is drawn; with since (a screen_signature), until it first differs
    from that picture too."""
    last = [since]

    def steady():
        now = screen_signature()
        same = now == last[0] and (since is None or now != since)
        last[0] = now
        return same

    wait_for(steady, seconds, what)


def feature_line(*command):
    """The journal line of a command as the service frames it."""
    c = list(command) + [0] * (7 - len(command))
    return "F 00" + "".join(f"{b:02X}" for b in c) + f"{(sum(c) & 0xFF) ^ 0xAA:02X}"


def journal():
    return [re.sub(r"\s+@\d+$", "", l.strip()) for l in sim("journal").splitlines()
            if l.strip() and not l.startswith("#")]


def settings_dir():
    return sim("settings-dir").strip()


def read_ini(path):
    """Sections and keys in lower case, as the platform matches them."""
    data = open(path, "rb").read()
    text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("cp1252")
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].lower(), {})
        elif "=" in line and current is not None:
            k, v = line.split("=", 1)
            current[k.strip().lower()] = v.strip()
    return sections


def config_ini():
    return read_ini(os.path.join(settings_dir(), "Config.ini")).get("setting", {})


def profile_path(p):
    return os.path.join(settings_dir(), "config", f"Default{p}.gkp")
