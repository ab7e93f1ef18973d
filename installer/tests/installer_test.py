#!/usr/bin/env python3
"""The installer under Wine, as a user meets it.

In a fresh prefix with the simulated keyboard:
- an earlier version (the same programs restamped with an earlier version, packed by the
  same script) installs silently: the programs, lang.dll and the Skins folder at every
  scale side by side, the service started and registered for sign-in, an entry in the
  installed programs;
- setup refuses to install over a program file it cannot write (a program that will not
  end) and changes nothing: exit code 2, the earlier files, the service running again;
- the Start-menu entry opens Palvex, which finds the running service;
- this build's installer upgrades over the running service and the running Palvex: both
  end, every file is this build's (its version, no picture the earlier skin had), the
  entry shows this version, the settings are kept, the new service runs;
- the Run value starts the service; a silent uninstall removes everything it installed
  and keeps the settings;
- /D= installs into another folder, whose uninstaller refuses while a program file is
  held, then with /REMOVESETTINGS removes the settings as well.

    installer_test.py ROOT BUILD_WINDOWS SIM_DIR MAKENSIS VERSION
"""
import contextlib
import os
import shutil
import struct
import subprocess
import sys

ROOT, BUILD, SIM_DIR, MAKENSIS, VERSION = sys.argv[1:6]
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import simtest  # noqa: E402
from simtest import Failure, check, sim, wait_for  # noqa: E402

simtest.configure(ROOT, SIM_DIR, os.path.dirname(os.path.abspath(BUILD)))
SIM, ENV = simtest.SIM, simtest.ENV
BIN = os.path.join(BUILD, "bin")
SETUP = os.path.join(BUILD, "OrselRGBSetup.exe")
PROBE = os.path.join(BIN, "installer_probe.exe")

SERVICE = "Vo Orsel RGB GamingKeyboardMonitor"
CONFIG = "Dravex Orsel RGB Keyboard"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\DravexOrselRGB"
PROGRAM_FILES = ("Tremo.exe", "Palvex.exe", "lang.dll")
SETUP_GAVE_UP = 2  # NSIS's exit code for an installation the script stopped
OTHER_FOLDER = r"C:\Games\OrselRGB"  # /D= and _?= take the rest of the line: no blanks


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


def wine_start(*args):
    subprocess.Popen([SIM, "exec", *map(str, args)], env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)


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


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def prefix_path(*parts):
    return os.path.join(SIM_DIR, "prefix", "drive_c", "users", os.environ.get("USER", "root"), *parts)


def install_dir():
    return prefix_path("AppData", "Local", "Programs", "Dravex Orsel RGB")


def other_dir():
    return os.path.join(SIM_DIR, "prefix", "drive_c", *OTHER_FOLDER[3:].split("\\"))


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


def file_version(path):
    """'<fixed numbers> <FileVersion> <ProductVersion>' as the system reads them."""
    rc, out = wine(PROBE, "version", windows_path(path))
    check(rc == 0, f"no version information in {path}: {out.strip()}")
    return out.strip()


def check_programs(folder, version):
    """The program files, lang.dll and the build's whole Skins folder (every scale) are
    in the folder, as the given version."""
    for name in PROGRAM_FILES + ("Uninstall.exe",):
        check(os.path.exists(os.path.join(folder, name)), f"{name} is not in {folder}")
    for name in PROGRAM_FILES:
        got = file_version(os.path.join(folder, name))
        check(got == f"{version}.0 {version} {version}", f"{name} carries version {got!r}, not {version}")
    got = skin_files(os.path.join(folder, "Skins"))
    want = skin_files(os.path.join(BIN, "Skins"))
    check(got == want, f"the installed Skins differ from the build's: missing {sorted(set(want) - set(got))[:5]}, "
          f"extra {sorted(set(got) - set(want))[:5]}, other sizes "
          f"{sorted(k for k in set(got) & set(want) if got[k] != want[k])[:5]}")
    for scale in ("150", "200"):
        check(os.path.join(scale, "skin_Config.ini") in got, f"no Skins\\{scale} in {folder}")


def skin_files(folder):
    """Every file of a Skins folder, as relative path -> size."""
    files = {}
    for dirpath, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(dirpath, name)
            files[os.path.relpath(path, folder)] = os.path.getsize(path)
    return files


# ------------------------------------------------------------ the earlier version

def earlier_version(version):
    """A version before this one, written with as many characters (1.0.0 -> 0.9.9), so the
    programs' texts can be rewritten in place."""
    parts = version.split(".")
    numbers = [int(p) for p in parts]
    for i in reversed(range(len(numbers))):
        if numbers[i] > 0:
            numbers[i] -= 1
            for j in range(i + 1, len(numbers)):
                numbers[j] = 10 ** len(parts[j]) - 1
            return ".".join(str(n).zfill(len(p)) for n, p in zip(numbers, parts))
    raise Failure(f"there is no version before {version}")


def restamp(path, old, new):
    """Gives a copied program file another version: the numbers of the fixed part and the
    FileVersion and ProductVersion texts of its version resource."""
    data = bytearray(open(path, "rb").read())
    start = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    check(start > 0, f"no version resource in {path}")
    fixed = data.find(struct.pack("<I", 0xFEEF04BD), start)
    check(fixed > 0, f"no fixed version information in {path}")
    major, minor, patch = (int(n) for n in new.split("."))
    # dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, dwProductVersionLS
    struct.pack_into("<IIII", data, fixed + 8, major << 16 | minor, patch << 16, major << 16 | minor, patch << 16)
    old_text, new_text = (old + "\0").encode("utf-16-le"), (new + "\0").encode("utf-16-le")
    for name in ("FileVersion", "ProductVersion"):
        key = (name + "\0").encode("utf-16-le")
        at = data.find(key, fixed)
        value = data.find(old_text, at + len(key))
        check(at > 0 and value - (at + len(key)) <= 2, f"no {name} {old} in {path}")
        data[value:value + len(new_text)] = new_text
    open(path, "wb").write(data)


def start_earlier_installer(version):
    """Starts building the earlier version's installer: this build's programs restamped,
    its Skins folder with one picture more (an upgrade must not leave it behind), packed by
    the same script. Returns (the running makensis, the installer it makes)."""
    folder = os.path.join(SIM_DIR, "earlier")
    shutil.rmtree(folder, ignore_errors=True)
    earlier_bin = os.path.join(folder, "bin")
    # Hard links: the Skins folder is large, and neither side is written.
    shutil.copytree(os.path.join(BIN, "Skins"), os.path.join(earlier_bin, "Skins"), copy_function=os.link)
    shutil.copyfile(os.path.join(BIN, "Skins", "config_normal.bmp"), os.path.join(earlier_bin, "Skins", "retired.bmp"))
    for name in PROGRAM_FILES:
        shutil.copyfile(os.path.join(BIN, name), os.path.join(earlier_bin, name))
        restamp(os.path.join(earlier_bin, name), VERSION, version)
    setup = os.path.join(folder, "OrselRGBSetup-earlier.exe")
    log = open(os.path.join(folder, "makensis.log"), "w")
    # zlib instead of the shipped lzma: a fifth of the time for a test's own package.
    makensis = subprocess.Popen(
        [MAKENSIS, "-V2", "-NOCD", "-XSetCompressor /FINAL zlib", f"-DVERSION={version}", f"-DBIN={earlier_bin}",
         f"-DICON={os.path.join(BUILD, 'skins', 'res', 'app.ico')}", f"-DOUTFILE={setup}", "orsel_rgb.nsi"],
        cwd=os.path.join(ROOT, "installer"), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    return makensis, setup


@contextlib.contextmanager
def held(path):
    """A program keeps the file open so that no one can write it, as a program that will
    not end does, until the block ends."""
    signal = os.path.join(SIM_DIR, "held")
    if os.path.exists(signal):
        os.remove(signal)
    holder = subprocess.Popen([SIM, "exec", PROBE, "hold", windows_path(path), windows_path(signal)], env=ENV,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(signal) or holder.poll() is not None, 30, f"{path} to be held")
        check(os.path.exists(signal), f"the helper could not hold {path}")
        yield
    finally:
        if os.path.exists(signal):
            os.remove(signal)
        holder.wait(timeout=30)


# ------------------------------------------------------------ the cases

def install_earlier(setup, version):
    rc = wine_quiet(setup, "/S")
    check(rc == 0, f"the earlier installer ended with {rc}")
    folder = install_dir()
    wait_for(lambda: has_window(SERVICE), 30, "the service the installer started")
    run_value = reg_value(RUN_KEY, "Dravex Orsel RGB")
    check(run_value and run_value.strip('"').lower().endswith(r"\dravex orsel rgb\tremo.exe"),
          f"Run value is {run_value!r}")
    check(os.path.exists(start_menu_entry()), "no Start-menu entry")
    check(reg_value(UNINSTALL_KEY, "UninstallString"), "no entry in the installed programs")
    check(reg_value(UNINSTALL_KEY, "DisplayVersion") == version, "the entry does not show the earlier version")
    for name in PROGRAM_FILES:
        got = file_version(os.path.join(folder, name))
        check(got == f"{version}.0 {version} {version}", f"{name} carries version {got!r}, not {version}")
    for scale in ("150", "200"):
        check(os.path.exists(os.path.join(folder, "Skins", scale, "skin_main.ini")), f"no Skins\\{scale}")
    return run_value


def refused_over_a_held_file(version):
    """Setup cannot write Palvex.exe: it stops, changes nothing and leaves the service running."""
    folder = install_dir()
    before = tremo_pids()
    with held(os.path.join(folder, "Palvex.exe")):
        rc = wine_quiet(SETUP, "/S")
        check(rc == SETUP_GAVE_UP, f"setup over a file it cannot write ended with {rc}, not {SETUP_GAVE_UP}")
    check(reg_value(UNINSTALL_KEY, "DisplayVersion") == version, "the refused setup changed the entry")
    for name in PROGRAM_FILES:
        check(file_version(os.path.join(folder, name)).startswith(f"{version}.0 "), f"the refused setup wrote {name}")
    check(os.path.exists(os.path.join(folder, "Skins", "retired.bmp")), "the refused setup replaced the skin")
    wait_for(lambda: has_window(SERVICE) and tremo_pids() and not (tremo_pids() & before), 30,
             "the service the refused setup ended to run again")


def upgrade_over_running_programs(version):
    # The Start-menu entry opens Palvex, which finds the running service.
    wine_start("start", "/unix", start_menu_entry())
    wait_for(lambda: has_window(CONFIG), 30, "Palvex from the Start-menu entry")
    check(len(tremo_pids()) == 1, f"more than one service runs: {tremo_pids()}")
    wait_for(lambda: os.path.exists(settings_file("config/Default1.gkp")), 20, "the settings files")
    profile = open(settings_file("config/Default1.gkp"), "rb").read()

    check(has_window(SERVICE) and has_window(CONFIG), "the service and Palvex do not both run before the upgrade")
    before = tremo_pids()
    rc = wine_quiet(SETUP, "/S")
    check(rc == 0, f"the upgrade ended with {rc}")
    wait_for(lambda: has_window(SERVICE) and tremo_pids() and not (tremo_pids() & before), 30,
             "the service of the upgrade instead of the old one")
    check(not has_window(CONFIG), "Palvex outlived the upgrade")
    check(reg_value(UNINSTALL_KEY, "DisplayVersion") == VERSION,
          f"the entry shows {reg_value(UNINSTALL_KEY, 'DisplayVersion')!r} after the upgrade, not {VERSION}")
    check_programs(install_dir(), VERSION)
    check(open(settings_file("config/Default1.gkp"), "rb").read() == profile, "the upgrade changed the settings")


def sign_in_and_uninstall(run_value):
    # The Run value starts the service at sign-in.
    wine_quiet(os.path.join(BIN, "tremo_probe.exe"), "command", "2026")
    wait_for(lambda: not has_window(SERVICE) and not tremo_pids(), 20, "the service to end")
    # What the system does at sign-in: start the command line of the value.
    wine_start(run_value.strip('"'))
    wait_for(lambda: has_window(SERVICE), 30, "the service from the Run value")

    # A silent uninstall removes what it installed and keeps the settings.
    folder = install_dir()
    rc = wine_quiet(os.path.join(folder, "Uninstall.exe"), "/S")
    check(rc == 0, f"the uninstaller ended with {rc}")
    wait_for(lambda: not os.path.exists(folder), 60, "the program folder to go")
    wait_for(lambda: not has_window(SERVICE), 20, "the service to end")
    check(reg_value(RUN_KEY, "Dravex Orsel RGB") is None, "the Run value is still there")
    check(not os.path.exists(start_menu_entry()), "the Start-menu entry is still there")
    check(reg_value(UNINSTALL_KEY, "UninstallString") is None, "the uninstall entry is still there")
    check(os.path.exists(settings_file("Config.ini")), "the uninstaller removed the settings")


def another_folder():
    rc = wine_quiet(SETUP, "/S", f"/D={OTHER_FOLDER}")
    check(rc == 0, f"the installer into {OTHER_FOLDER} ended with {rc}")
    folder = other_dir()
    check_programs(folder, VERSION)
    check(not os.path.exists(install_dir()), "/D= installed into the usual folder as well")
    run_value = reg_value(RUN_KEY, "Dravex Orsel RGB")
    check(run_value and run_value.strip('"').lower() == OTHER_FOLDER.lower() + r"\tremo.exe",
          f"Run value is {run_value!r}")
    check((reg_value(UNINSTALL_KEY, "InstallLocation") or "").lower() == OTHER_FOLDER.lower(),
          f"InstallLocation is {reg_value(UNINSTALL_KEY, 'InstallLocation')!r}")
    wait_for(lambda: has_window(SERVICE), 30, "the service started from the other folder")

    # _?= runs the uninstaller in place, so its exit code is the one to look at.
    uninstaller = os.path.join(folder, "Uninstall.exe")
    with held(os.path.join(folder, "lang.dll")):
        rc = wine_quiet(uninstaller, "/S", f"_?={OTHER_FOLDER}")
        check(rc == SETUP_GAVE_UP, f"the uninstaller over a file it cannot remove ended with {rc}")
    check(all(os.path.exists(os.path.join(folder, f)) for f in PROGRAM_FILES), "the refused uninstall removed files")
    check(reg_value(UNINSTALL_KEY, "UninstallString"), "the refused uninstall removed the entry")
    wait_for(lambda: has_window(SERVICE), 30, "the service the refused uninstall ended to run again")

    rc = wine_quiet(uninstaller, "/S", "/REMOVESETTINGS")
    check(rc == 0, f"the uninstaller with /REMOVESETTINGS ended with {rc}")
    wait_for(lambda: not os.path.exists(folder), 60, "the other program folder to go")
    wait_for(lambda: not has_window(SERVICE), 20, "the service to end")
    check(reg_value(RUN_KEY, "Dravex Orsel RGB") is None, "the Run value is still there")
    check(not os.path.exists(settings_file("")), "/REMOVESETTINGS kept the settings folder")


def main():
    check(os.path.exists(SETUP), f"no installer at {SETUP}")
    version = earlier_version(VERSION)
    makensis, earlier_setup = start_earlier_installer(version)
    try:
        sim("start", "--no-tremo", timeout=180)
        check(makensis.wait(timeout=300) == 0, f"makensis failed: see {os.path.dirname(earlier_setup)}/makensis.log")
        run_value = install_earlier(earlier_setup, version)
        refused_over_a_held_file(version)
        upgrade_over_running_programs(version)
        sign_in_and_uninstall(run_value)
        another_folder()
        print("installer: passed")
        return 0
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAILED installer: {e}")
        return 1
    finally:
        if makensis.poll() is None:
            makensis.kill()
        run(SIM, "stop", timeout=60)


if __name__ == "__main__":
    sys.exit(main())
