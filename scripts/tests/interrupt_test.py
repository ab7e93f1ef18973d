#!/usr/bin/env python3
"""An interrupted or stopped simulation leaves no process behind.

Runs `scripts/sim start` as a terminal runs a foreground job (a process group of its
own), interrupts it with SIGINT (Ctrl-C) once its display and prefix exist, and checks
that it ends with 130 and that no process it started is left; then starts a simulation
to the end and checks that `scripts/sim stop` ends all of it. Processes are recognised
by a mark in their environment that only this test gives.

    interrupt_test.py ROOT BUILD_DIR
"""
import os
import signal
import subprocess
import sys

from marked_processes import Mark, describe, wait_for

ROOT, BUILD = sys.argv[1:3]
SIM = os.path.join(ROOT, "scripts", "sim")
SIM_DIR = os.path.join(BUILD, "windows", "sim-interrupt")
MARK = Mark("TREMO_INTERRUPT_TEST")
ENV = MARK.environment(BUILD_DIR=BUILD, SIM_DIR=SIM_DIR)
for name in ("WINEPREFIX", "WINESERVER"):
    ENV.pop(name, None)


def main():
    failures = []
    subprocess.run([SIM, "stop"], env=ENV, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)

    # Ctrl-C while the simulation starts.
    start = subprocess.Popen([SIM, "start", "--no-tremo"], env=ENV, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    started = wait_for(lambda: os.path.exists(os.path.join(SIM_DIR, "x11", "xvfb.pid")) and
                       os.path.isdir(os.path.join(SIM_DIR, "prefix", "drive_c")), 120)
    running = len(MARK.processes())
    os.killpg(start.pid, signal.SIGINT)
    rc = start.wait(120)
    if not started:
        failures.append("the start never had a display and a prefix")
    elif rc != 130:
        failures.append(f"an interrupted start ended with {rc}, not 130")
    if not wait_for(lambda: not MARK.processes(), 20):
        left = MARK.processes()
        failures.append(f"an interrupted start left {len(left)} processes:\n{describe(left)}")
    print(f"interrupted start: {running} processes running, {len(MARK.processes())} left")

    # A whole start, then stop.
    r = subprocess.run([SIM, "start", "--no-tremo"], env=ENV, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=150)
    running = len(MARK.processes())
    if r.returncode != 0 or running == 0:
        failures.append(f"the start failed ({r.returncode}): {r.stderr.strip()}")
    subprocess.run([SIM, "stop"], env=ENV, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    if not wait_for(lambda: not MARK.processes(), 20):
        left = MARK.processes()
        failures.append(f"scripts/sim stop left {len(left)} processes:\n{describe(left)}")
    print(f"stopped simulation: {running} processes running, {len(MARK.processes())} left")

    return MARK.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
