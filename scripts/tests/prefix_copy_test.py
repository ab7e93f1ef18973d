#!/usr/bin/env python3
"""A prefix copied from the build's pristine one (wine_env_copy_prefix) is marked ready
only once all of it is there, and a copy that fails at any step fails and leaves no
prefix behind, so that the next start makes it again instead of using half a prefix.

The steps are made to fail by a stand-in for tar first on PATH (the real one does the
work, then the stand-in reports a failure for the step chosen) and by a template without
one of its system folders. No Wine is needed.

    prefix_copy_test.py ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = sys.argv[1]
REAL_TAR = shutil.which("tar")


def make_template(folder, with_winsxs=True):
    for sub in ["drive_c/windows/system32", "drive_c/users/me"] + (["drive_c/windows/winsxs"] if with_winsxs else []):
        os.makedirs(os.path.join(folder, sub))
    files = {"system.reg": "reg", "user.reg": "user", "drive_c/windows/system32/kernel32.dll": "dll",
             "drive_c/users/me/notes.txt": "notes", ".tremo-ready": "wine-8.0\n"}
    for name, text in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


def copy(work, template, target, fail_tar=""):
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    with open(os.path.join(bin_dir, "tar"), "w") as f:
        f.write(f"""#!/bin/sh
"{REAL_TAR}" "$@"; rc=$?
case "$1" in -c) [ "$FAIL_TAR" = create ] && exit 2 ;; -x) [ "$FAIL_TAR" = extract ] && exit 2 ;; esac
exit $rc
""")
    os.chmod(os.path.join(bin_dir, "tar"), 0o755)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAIL_TAR=fail_tar)
    return subprocess.run(["bash", "-c", '. "$0/scripts/lib/wine-env.sh" && wine_env_copy_prefix "$1" "$2"',
                           ROOT, template, target], env=env, capture_output=True, text=True, timeout=60)


def main():
    failures = []
    cases = [
        # what fails, the template has winsxs, the copy succeeds
        ("nothing", "", True, True),
        ("the archive of the template", "create", True, False),
        ("the unpacking into the copy", "extract", True, False),
        ("the links to the system folders", "", False, False),
    ]
    for what, fail_tar, with_winsxs, succeeds in cases:
        with tempfile.TemporaryDirectory() as work:
            template = os.path.join(work, "template")
            target = os.path.join(work, "copy")
            make_template(template, with_winsxs)
            os.makedirs(os.path.join(target, "drive_c"))  # an older prefix in the way
            r = copy(work, template, target, fail_tar)
            label = f"copy with {what} failing"
            if succeeds:
                ready = os.path.join(target, ".tremo-ready")
                if r.returncode != 0 or not os.path.exists(ready) or open(ready).read() != "wine-8.0\n":
                    failures.append(f"{label}: not a ready copy ({r.returncode}): {r.stderr.strip()}")
                elif open(os.path.join(target, "drive_c/users/me/notes.txt")).read() != "notes":
                    failures.append(f"{label}: the files were not copied")
                elif os.stat(os.path.join(target, "drive_c/windows/system32/kernel32.dll")).st_ino != \
                        os.stat(os.path.join(template, "drive_c/windows/system32/kernel32.dll")).st_ino:
                    failures.append(f"{label}: system32 is not linked")
            else:
                if r.returncode == 0:
                    failures.append(f"{label}: the copy reported success")
                if os.path.exists(target):
                    failures.append(f"{label}: a prefix was left behind: {sorted(os.listdir(target))}")
                if "copying the Wine prefix" not in r.stderr:
                    failures.append(f"{label}: no message: {r.stderr.strip()!r}")
            print(f"{label}: exit {r.returncode}, prefix {'left' if os.path.exists(target) else 'gone'}")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
