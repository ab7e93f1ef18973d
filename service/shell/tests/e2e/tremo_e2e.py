#!/usr/bin/env python3
"""End-to-end tests of Tremo.exe under Wine with the simulated keyboard.

Plays the configuration program's side through `scripts/sim listen`, drives the
keyboard and the service through `scripts/sim`, and checks the keyboard's journal
and the settings files. One session (a prefix with Tremo running) is shared by the
cases that run in order against it:

    tremo_e2e.py ROOT BIN SIM_DIR CASE

CASE is start, start-absent, stop, or one of the case names below.
"""
import os
import signal
import subprocess
import sys
import threading

ROOT, BIN, SIM_DIR, CASE = sys.argv[1:5]
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import simtest  # noqa: E402
from simtest import (SKIP, check, config_ini, feature_line, journal, read_ini, run_case,  # noqa: E402
                     settings_dir, sim, stop_case, wait_for)
from simtest import profile_path as profile_file  # noqa: E402

# scripts/sim runs $BUILD_DIR/windows/bin/Tremo.exe.
simtest.configure(ROOT, SIM_DIR, os.path.dirname(os.path.dirname(os.path.abspath(BIN))))
SIM, ENV = simtest.SIM, simtest.ENV


START_FRAME = feature_line(0x02, 0xFF, 0x10, 0x01)


def probe(*args, timeout=60):
    exe = os.path.join(BIN, "tremo_probe.exe")
    r = subprocess.run([SIM, "exec", exe, *map(str, args)], env=ENV, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=timeout)
    return r.returncode, r.stdout


class Listener:
    """`scripts/sim listen`: the stand-in configuration window and what it receives."""

    def __init__(self, seconds=120):
        self.lines = []
        self.lock = threading.Lock()
        self.proc = subprocess.Popen([SIM, "listen", str(seconds)], env=ENV, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                     start_new_session=True)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        wait_for(lambda: window_exists("Dravex Orsel RGB Keyboard"), 15, "the listener's window")

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.strip())

    def received(self):
        with self.lock:
            return list(self.lines)

    def wait(self, line, seconds):
        wait_for(lambda: line in self.received(), seconds, f"'{line}' from the service (got {self.received()})")

    def close(self):
        # The stand-in window ends on the quit message, as the configuration program does.
        if self.proc.poll() is None:
            probe("quit-window", "Dravex Orsel RGB Keyboard")
        try:
            self.proc.wait(15)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait(5)
        wait_for(lambda: not window_exists("Dravex Orsel RGB Keyboard"), 10, "the listener to close")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def window_exists(title):
    rc, _ = probe("has-window", title)
    return rc == 0


def tremo_log():
    try:
        return open(sim("tremo-log").strip(), encoding="utf-8", errors="replace").read()
    except OSError:
        return ""


def write_ini_value(path, section, key, value):
    data = open(path, "rb").read()
    utf16 = data[:2] == b"\xff\xfe"
    text = data.decode("utf-16") if utf16 else data.decode("cp1252")
    out, current, done = [], None, False
    for line in text.splitlines():
        s = line.strip()
        if s.startswith("[") and s.endswith("]"):
            current = s[1:-1].lower()
        elif current == section.lower() and "=" in s and s.split("=", 1)[0].strip().lower() == key.lower():
            line = f"{key}={value}"
            done = True
        out.append(line)
    check(done, f"{key} not found in {path}")
    text = "\r\n".join(out) + "\r\n"
    open(path, "wb").write(b"\xff\xfe" + text.encode("utf-16-le") if utf16 else text.encode("cp1252"))


def settings_snapshot():
    folder = settings_dir()
    names = ["Config.ini"] + [os.path.join("config", f"Default{p}.gkp") for p in range(4)]
    return {n: open(os.path.join(folder, n), "rb").read() for n in names}


def service_running():
    return window_exists("Vo Orsel RGB GamingKeyboardMonitor")


def tray_shown():
    rc, _ = probe("tray")
    return rc == 0


def last_apply(lines, expected):
    """The lines of the journal's last apply: from the last performance command on."""
    starts = [i for i, l in enumerate(lines) if l == expected[0]]
    check(starts, f"no apply in the journal (first expected line {expected[0]})")
    return lines[starts[-1]:starts[-1] + len(expected)]


def expected_apply():
    rc, out = probe("expect-apply")
    check(rc == 0, "tremo_probe expect-apply failed")
    return [l.strip() for l in out.splitlines() if l.strip() and not l.startswith("#")]


def apply_and_wait(listener, wparam=0):
    before = listener.received().count("1224 0 1")
    sim("post", wparam, 0)
    wait_for(lambda: listener.received().count("1224 0 1") > before, 30, "1224 0 1 after the apply")


def windows_path(linux_path):
    r = subprocess.run(["winepath", "-w", linux_path], env=dict(ENV, WINEPREFIX=os.path.join(SIM_DIR, "prefix")),
                       capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
    return r.stdout.strip()


# ---- cases ---------------------------------------------------------------

def case_start():
    if not os.path.exists(SIM):
        print("SKIP: scripts/sim is not there yet (the simulated keyboard's Wine side)")
        return SKIP
    sim("stop", check_rc=False)
    sim("start", timeout=300)
    check(service_running(), "Tremo's window did not appear")


def case_start_absent():
    if not os.path.exists(SIM):
        print("SKIP: scripts/sim is not there yet")
        return SKIP
    sim("stop", check_rc=False)
    sim("start", "--no-keyboard", "--no-tremo", timeout=300)
    with Listener() as listener:
        sim("start-tremo", timeout=120)
        listener.wait("quit", 10)
        check(config_ini().get("keyboardplugin") == "0", "KeyboardPlugIn is not 0 after an absent start")
        check(not tray_shown(), "tray icon shown without the keyboard")
        check(service_running(), "Tremo ended without the keyboard")
    log = tremo_log()
    # Wine writes each diagnostic twice (OutputDebugStringA, then dispatch_exception).
    searches = log.count('OutputDebugStringA "SetupDiEnumDeviceInterfaces failed.')
    check(searches == 10, f"{searches} searches at start instead of ten")
    check("Hide icon and write device NULL" in log, "no diagnostic of the hidden icon")
    sim("plug")
    wait_for(lambda: config_ini().get("keyboardplugin") == "1", 15, "KeyboardPlugIn 1 after plugging in")
    wait_for(tray_shown, 10, "the tray icon after plugging in")
    wait_for(lambda: START_FRAME in journal(), 10, "02 FF 10 01 after plugging in")
    with Listener() as listener:
        sim("press-profile", 1)
        listener.wait("1224 1 20", 10)  # the reader runs


def case_first_start():
    folder = settings_dir()
    for name in ["Config.ini"] + [os.path.join("config", f"Default{p}.gkp") for p in range(4)]:
        check(os.path.isfile(os.path.join(folder, name)), f"{name} missing after the first start")
    setting = config_ini()
    check(setting.get("currentprofile") == "0", f"CurrentProfile {setting.get('currentprofile')}")
    check(setting.get("keyboardplugin") == "1", f"KeyboardPlugIn {setting.get('keyboardplugin')}")
    rc, out = probe("factory-check")
    check(rc == 0, f"the profile files do not hold factory values: {out.strip()}")
    lines = journal()
    check(lines.count(START_FRAME) == 1, f"02 FF 10 01 sent {lines.count(START_FRAME)} times")
    check(not any(l.startswith("F 0011") for l in lines), "an apply was sent at start")
    check(tray_shown(), "no tray icon with the keyboard present")
    # A second copy ends at once and leaves the first untouched.
    r = subprocess.run([SIM, "exec", os.path.join(BIN, "Tremo.exe")], env=ENV, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
    check(r.returncode == 0, f"second Tremo exited with {r.returncode}")
    check(service_running() and tray_shown(), "the first Tremo was disturbed")
    check(journal().count(START_FRAME) == 1, "the second Tremo talked to the keyboard")


def case_apply():
    with Listener() as listener:
        for wparam in (0, 1):
            apply_and_wait(listener, wparam)
            expected = expected_apply()
            got = last_apply(journal(), expected)
            check(got == expected, f"apply {wparam}: journal differs from the expected transcript:\n"
                  + "\n".join(f"{a:40} {b}" for a, b in zip(expected, got) if a != b)[:2000])
        n = len(journal())
        received = len(listener.received())
        sim("post", 2, 3)
        wait_for(lambda: feature_line(1, 3) in journal()[n:], 5, "01 03 after 1224 (2, 3)")
        # The keyboard's own profile key afterwards: its report comes after anything the
        # keyboard said about 01 03, so once its message arrives nothing else may have.
        sim("press-profile", 1)
        wait_for(lambda: len(listener.received()) > received, 10, "1224 1 20 after the profile key")
        check(listener.received()[received:] == ["1224 1 20"],
              f"something came back after 1224 (2, 3): {listener.received()[received:]}")
        sim("post", 2, 0)


def case_keys():
    # The keyboard holds one polling rate and response time: its own profile key leaves it
    # on that profile's, as every switch does.
    write_ini_value(os.path.join(settings_dir(), "Config.ini"), "Setting", "CurrentProfile", 0)
    write_ini_value(profile_file(2), "Setting", "PollingRate", 3)
    write_ini_value(profile_file(2), "Setting", "iResponTime", 4)
    first = read_ini(profile_file(0))["setting"]
    performance0 = "polling rate {:02X} response time {:02X}".format(int(first["pollingrate"]) & 0xFF,
                                                                    int(first["irespontime"]) & 0xFF)
    check(performance0 != "polling rate 03 response time 04", "profile 0 has profile 2's performance")
    with Listener() as listener:
        apply_and_wait(listener)
        check(performance0 in sim("state"), "profile 0's performance not applied")
        sim("press-profile", 2)
        listener.wait("1224 2 20", 10)
        check(config_ini().get("currentprofile") == "2", "CurrentProfile not saved after the profile key")
        check("polling rate 03 response time 04" in sim("state"),
              "the keyboard did not get profile 2's performance after its profile key")
        sim("press-effect", 2)
        listener.wait("1224 2 30", 10)
        check(read_ini(profile_file(2))["setting"].get("lteffecttype") == "5",
              "LtEffectType of profile 2 not 5 after effect key 2")
    before = settings_snapshot()
    reports = tremo_log().count("ReadThreadFun")
    sim("press-profile", 1)
    sim("press-effect", 0)
    sim("press-effect", 0)
    # Reports are handled one after another: once the third is in Tremo's log, the first
    # two have been handled.
    wait_for(lambda: tremo_log().count("ReadThreadFun") >= reports + 3, 10, "the keys' reports in Tremo's log")
    check(settings_snapshot() == before, "files changed by the keyboard's keys without the configuration window")
    with Listener() as listener:
        sim("post", 2, 0)
        apply_and_wait(listener)  # the keyboard and the files agree again


def link(profile, path):
    write_ini_value(profile_file(profile), "Setting", "GameFile", path)


def case_foreground():
    exe = windows_path(os.path.join(BIN, "tremo_probe.exe"))
    check(exe.lower().endswith("tremo_probe.exe"), f"winepath gave {exe!r}")
    with Listener() as listener:
        link(3, exe)
        apply_and_wait(listener)
        # In the background: nothing switches.
        n = len(journal())
        probe("window", 3, "--background", timeout=30)
        check(not feature_line(1, 3) in journal()[n:], "switched for a program in the background")
        check("1224 3 20" not in listener.received(), "1224 3 20 for a program in the background")
        # In the foreground: 01 03, saved, 1224 (3, 20).
        probe("window", 3, timeout=30)
        listener.wait("1224 3 20", 5)
        check(feature_line(1, 3) in journal()[n:], "no 01 03 for the linked program")
        check(config_ini().get("currentprofile") == "3", "CurrentProfile 3 not saved")
        # A path differing only in letter case.
        link(3, "")
        link(1, exe.upper())
        sim("post", 2, 0)
        apply_and_wait(listener)
        probe("window", 3, timeout=30)
        listener.wait("1224 1 20", 5)
        link(1, "")
        sim("post", 2, 0)
        apply_and_wait(listener)


def case_unplug_during_apply():
    with Listener() as listener:
        apply_and_wait(listener)  # the keyboard holds the files
        rc, _ = probe("edit-macros")
        check(rc == 0, "tremo_probe edit-macros failed")
        before = settings_snapshot()
        n = len(journal())
        sim("post", 0, 0)
        # Only the macro bodies changed: the apply sends those (24 of them, 3.6 s of pauses);
        # the keyboard is unplugged after the third.
        wait_for(lambda: sum(l.startswith("F 0010") for l in journal()[n:]) >= 3, 15, "the macro bodies")
        sent = journal()[n:]
        check(not any(l.startswith(("F 0011", "F 000C", "F 000B")) for l in sent),
              f"the apply sent groups that did not change: {sent[:4]}")
        sim("unplug")
        wait_for(lambda: listener.received().count("1224 0 1") >= 2, 30, "1224 0 1 after the unplug")
        got = listener.received()
        done = len(got) - 1 - got[::-1].index("1224 0 1")
        check(done > 0 and got[done - 1] == "1224 0 40", f"no failure notice right before 1224 0 1: {got}")
        listener.wait("quit", 15)
        check(service_running(), "Tremo ended after the unplug")
        wait_for(lambda: config_ini().get("keyboardplugin") == "0", 10, "KeyboardPlugIn 0 after the unplug")
        after = settings_snapshot()
        for name in before:
            check(len(after[name]) > 0, f"{name} empty after the unplug")
        rc, out = probe("load-check")
        check(rc == 0, f"settings files damaged: {out}")
    check(not tray_shown(), "tray icon still shown after the unplug")
    n = journal().count(START_FRAME)
    sim("plug")
    wait_for(lambda: config_ini().get("keyboardplugin") == "1", 15, "KeyboardPlugIn 1 after plugging in again")
    wait_for(lambda: journal().count(START_FRAME) > n, 10, "02 FF 10 01 after plugging in again")
    check(tray_shown(), "no tray icon after plugging in again")
    # The settings that did not reach the keyboard are applied by themselves, whole.
    expected = expected_apply()
    wait_for(lambda: journal()[-len(expected):] == expected, 30, "the whole apply after plugging in again")


def case_restart_owes_apply():
    # A whole apply cut short by an unplug, then the service ends before the keyboard is
    # back: the next start still owes the apply and makes it, whole, by itself.
    with Listener() as listener:
        n = len(journal())
        sim("post", 1, 0)
        wait_for(lambda: len(journal()) - n >= 3, 15, "the first reports of the apply")
        sim("unplug")
        wait_for(lambda: "1224 0 40" in listener.received(), 30, "the failure notice after the unplug")
        listener.wait("quit", 15)
    wait_for(lambda: config_ini().get("applyowed") == "1", 10, "ApplyOwed 1 in Config.ini")
    rc, _ = probe("command", 2026)  # the tray menu's exit
    check(rc == 0, "could not post 2026")
    rc, _ = probe("wait-exit", 10)
    check(rc == 0, "Tremo's window is still there after 2026")
    sim("plug")
    sim("start-tremo", timeout=120)
    expected = expected_apply()
    wait_for(lambda: journal()[-len(expected):] == expected, 30, "the whole apply at the start")
    wait_for(lambda: config_ini().get("applyowed") == "0", 10, "ApplyOwed 0 once the apply reached the keyboard")


def case_shell_restart():
    check(tray_shown(), "no tray icon before the shell restart")
    rc, _ = probe("shell-restart")
    check(rc == 0, "could not play the shell's restart")
    wait_for(tray_shown, 10, "the tray icon back after the shell restarted")


def case_menu():
    with Listener() as listener:
        rc, _ = probe("command", 2027)
        check(rc == 0, "could not post 2027")
        # Messages are handled in order: once the profile command posted after it reaches
        # the keyboard, 2027 has been handled.
        n = len(journal())
        sim("post", 2, 0)
        wait_for(lambda: feature_line(1, 0) in journal()[n:], 10, "01 00 after 2027")
        check(service_running(), "Tremo ended on 2027")
        rc, _ = probe("command", 2026)
        check(rc == 0, "could not post 2026")
        listener.wait("quit", 10)
        rc, _ = probe("wait-exit", 10)
        check(rc == 0, "Tremo's window is still there after 2026")
    # The process itself ends too: the reader thread does not keep it alive.
    pid = open(os.path.join(SIM_DIR, "tremo.pid")).read().strip()
    wait_for(lambda: process_gone(pid), 10, f"Tremo's process {pid} to end")


def process_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] in ("Z", "X")
    except OSError:
        return True


CASES = {
    "start": case_start,
    "start-absent": case_start_absent,
    "first-start": case_first_start,
    "apply": case_apply,
    "keys": case_keys,
    "foreground": case_foreground,
    "unplug-during-apply": case_unplug_during_apply,
    "restart-owes-apply": case_restart_owes_apply,
    "shell-restart": case_shell_restart,
    "menu": case_menu,
    "stop": stop_case,
}


def main():
    return run_case(CASES, CASE)


if __name__ == "__main__":
    sys.exit(main())
