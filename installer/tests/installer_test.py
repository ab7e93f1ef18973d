#!/usr/bin/env python3
"""The installer under Wine, as a user meets it.

In a fresh prefix with the simulated keyboard: a silent install puts the programs,
lang.dll and the Skins folder side by side, starts the service and registers it for
sign-in; the Start-menu entry opens Palvex, which finds the running service; the Run
value starts the service; an upgrade over the running service ends it first and keeps
the settings; a silent uninstall removes everything it installed and keeps the
settings.

    installer_test.py ROOT BUILD_WINDOWS SIM_DIR
"""
import os
import subprocess
import sys
import time

ROOT, BUILD, SIM_DIR = sys.argv[1:4]
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import simtest  # noqa: E402
from simtest import Failure, check, sim, wait_for  # noqa: E402

simtest.configure(ROOT, SIM_DIR, os.path.dirname(os.path.abspath(BUILD)))
SIM, ENV = simtest.SIM, simtest.ENV
BIN = os.path.join(BUILD, "bin")
SETUP = os.path.join(BUILD, "OrselRGBSetup.exe")

SERVICE = "Vo Orsel RGB GamingKeyboardMonitor"
CONFIG = "Dravex Orsel RGB Keyboard"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\DravexOrselRGB"


def run(*args, timeout=120, env=ENV):
    return subprocess.run(list(map(str, args)), env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


def wine(*args, timeout=120):
    """A program in the simulation's prefix; returns (exit code, output)."""
    r = run(SIM, "exec", *args, timeout=timeout)
    return r.returncode, r.stdout


def wine_quiet(*args, timeout=180):
    """A program that starts others (the installer starts the service): its output goes
    nowhere, so no pipe stays open after it ends."""
    return subprocess.run([SIM, "exec", *map(str, args)], env=ENV, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout).returncode


def has_window(title):
    return wine(os.path.join(BIN, "tremo_probe.exe"), "has-window", title)[0] == 0


def reg_value(key, name):
    rc, out = wine("reg", "query", key, "/v", name)
    if rc != 0:
        return None
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[0].lower() == name.lower():
            return parts[2]
        if name.count(" ") and line.strip().startswith(name):
            return line.strip()[len(name):].split(None, 1)[1]
    return None


def prefix_path(*parts):
    return os.path.join(SIM_DIR, "prefix", "drive_c", "users", os.environ.get("USER", "root"), *parts)


def install_dir():
    return prefix_path("AppData", "Local", "Programs", "Dravex Orsel RGB")


def start_menu_entry():
    return prefix_path("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                       "Dravex Orsel RGB", "Dravex Orsel RGB.lnk")


def settings_file(name):
    return prefix_path("AppData", "Roaming", "Dravex Orsel RGB", *name.split("/"))


def tremo_pids():
    """The service processes of this test's prefix (other tests may run theirs)."""
    prefix = os.path.join(SIM_DIR, "prefix").encode()
    pids = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = open(f"/proc/{pid}/cmdline", "rb").read()
            environ = open(f"/proc/{pid}/environ", "rb").read()
        except OSError:
            continue
        if b"Tremo.exe" in cmdline and b"WINEPREFIX=" + prefix in environ:
            pids.add(pid)
    return pids


def main():
    check(os.path.exists(SETUP), f"no installer at {SETUP}")
    sim("start", "--no-tremo", timeout=180)
    try:
        # A silent install, as a user's double click would do with every page accepted.
        rc = wine_quiet(SETUP, "/S")
        check(rc == 0, f"the installer ended with {rc}")
        folder = install_dir()
        for f in ("Tremo.exe", "Palvex.exe", "lang.dll", "Uninstall.exe", os.path.join("Skins", "skin_Config.ini"),
                  os.path.join("Skins", "skin_main.ini")):
            check(os.path.exists(os.path.join(folder, f)), f"{f} is not in {folder}")
        wait_for(lambda: has_window(SERVICE), 30, "the service the installer started")
        run_value = reg_value(RUN_KEY, "Dravex Orsel RGB")
        check(run_value and run_value.strip('"').lower().endswith(r"\dravex orsel rgb\tremo.exe"),
              f"Run value is {run_value!r}")
        check(os.path.exists(start_menu_entry()), "no Start-menu entry")
        check(reg_value(UNINSTALL_KEY, "UninstallString"), "no entry in the installed programs")

        # The Start-menu entry opens Palvex, which finds the running service.
        subprocess.Popen([SIM, "exec", "start", "/unix", start_menu_entry()], env=ENV, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: has_window(CONFIG), 30, "Palvex from the Start-menu entry")
        check(len(tremo_pids()) == 1, f"more than one service runs: {tremo_pids()}")

        # The settings a user made survive an upgrade over the running service.
        wait_for(lambda: os.path.exists(settings_file("config/Default1.gkp")), 20, "the settings files")
        profile = open(settings_file("config/Default1.gkp"), "rb").read()
        before = tremo_pids()
        rc = wine_quiet(SETUP, "/S")
        check(rc == 0, f"the upgrade ended with {rc}")
        wait_for(lambda: has_window(SERVICE) and tremo_pids() and not (tremo_pids() & before), 30,
                 "the service of the upgrade instead of the old one")
        check(not has_window(CONFIG), "Palvex outlived the service it belongs to")
        check(open(settings_file("config/Default1.gkp"), "rb").read() == profile, "the upgrade changed the settings")

        # The Run value starts the service at sign-in.
        wine_quiet(os.path.join(BIN, "tremo_probe.exe"), "command", "2026")
        wait_for(lambda: not has_window(SERVICE) and not tremo_pids(), 20, "the service to end")
        # What the system does at sign-in: start the command line of the value.
        subprocess.Popen([SIM, "exec", run_value.strip('"')], env=ENV, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: has_window(SERVICE), 30, "the service from the Run value")

        # A silent uninstall removes what it installed and keeps the settings.
        rc = wine_quiet(os.path.join(folder, "Uninstall.exe"), "/S")
        check(rc == 0, f"the uninstaller ended with {rc}")
        wait_for(lambda: not os.path.exists(folder), 60, "the program folder to go")
        wait_for(lambda: not has_window(SERVICE), 20, "the service to end")
        check(reg_value(RUN_KEY, "Dravex Orsel RGB") is None, "the Run value is still there")
        check(not os.path.exists(start_menu_entry()), "the Start-menu entry is still there")
        check(reg_value(UNINSTALL_KEY, "UninstallString") is None, "the uninstall entry is still there")
        check(os.path.exists(settings_file("Config.ini")), "the uninstaller removed the settings")
        print("installer: passed")
        return 0
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAILED installer: {e}")
        return 1
    finally:
        run(SIM, "stop", timeout=60)


if __name__ == "__main__":
    sys.exit(main())
