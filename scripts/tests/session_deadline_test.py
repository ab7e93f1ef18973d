#!/usr/bin/env python3
"""One deadline for a whole test runner (scripts/lib/session-deadline).

A runner whose test outlives the deadline, also while its session is still starting,
stops the test, ends its Wine session (display, wine server, Wine's services) and fails
with exit 124 and a line that says so; a runner interrupted as Ctrl-C does ends them
too (exit 130); a test that ends in time keeps its exit code and its session is ended.
Processes are recognised by a mark in their environment that only this test gives.

    session_deadline_test.py ROOT WINDOWS_BUILD_DIR
"""
import os
import signal
import subprocess
import sys
import time

from marked_processes import Mark, describe, wait_for

ROOT, WINDOWS = sys.argv[1:3]
DEADLINE = os.path.join(ROOT, "scripts", "lib", "session-deadline")
SESSION = os.path.join(WINDOWS, "session-deadline-test")
READY = os.path.join(SESSION, "ready")
MARK = Mark("TREMO_DEADLINE_TEST")
ENV = MARK.environment()
for name in ("WINEPREFIX", "WINESERVER", "DISPLAY"):
    ENV.pop(name, None)

# A session as the runners start one (a private display, a fresh prefix with its server
# and Wine's services), then a test that never ends.
SESSION_THEN_HANG = ["bash", "-c", '. "$0/scripts/lib/wine-env.sh" && wine_env_common && '
                     'WINE_ENV_OWN_DISPLAY=1 wine_env_display "$1/x11" && '
                     'wine_env_fresh_prefix "$2/sim-template" "$1/prefix" && touch "$1/ready" && exec sleep 600',
                     ROOT, SESSION, WINDOWS]


def start(seconds, command):
    """The runner as CTest or a terminal starts it: a process group of its own."""
    if os.path.exists(READY):
        os.remove(READY)
    return subprocess.Popen([DEADLINE, str(seconds), SESSION, *command], env=ENV, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, start_new_session=True)


def main():
    failures = []

    def check_nothing_left(case):
        if not wait_for(lambda: not MARK.processes(), 20):
            left = MARK.processes()
            failures.append(f"{case}: {len(left)} processes left:\n{describe(left)}")

    # Ctrl-C once the session runs (this also makes the build's pristine prefix, if needed).
    runner = start(280, SESSION_THEN_HANG)
    ready = wait_for(lambda: os.path.exists(READY), 150)
    running = len(MARK.processes())
    os.killpg(runner.pid, signal.SIGINT)
    rc = runner.wait(120)
    if not ready:
        failures.append(f"interrupted: the session never started: {runner.stderr.read().strip()}")
    elif rc != 130:
        failures.append(f"interrupted: the runner ended with {rc}, not 130")
    check_nothing_left("interrupted")
    print(f"interrupted runner: {running} processes running, {len(MARK.processes())} left")

    # The deadline passes while the test hangs, with its session running.
    began = time.time()
    runner = start(25, SESSION_THEN_HANG)
    ready = wait_for(lambda: os.path.exists(READY), 25)
    running = len(MARK.processes())
    rc = runner.wait(90)
    took = time.time() - began
    message = runner.stderr.read()
    if not ready:
        failures.append("deadline: the session did not start within the deadline")
    if rc != 124:
        failures.append(f"deadline: the runner ended with {rc}, not 124")
    if "did not end within 25 s" not in message:
        failures.append(f"deadline: the runner did not say why it failed: {message.strip()!r}")
    if took > 25 + 40:
        failures.append(f"deadline: the runner took {took:.0f} s to end after a deadline of 25 s")
    check_nothing_left("deadline")
    print(f"runner past its deadline: {running} processes running, ended after {took:.0f} s, "
          f"{len(MARK.processes())} left")

    # The deadline passes while the session is still starting.
    runner = start(2, SESSION_THEN_HANG)
    rc = runner.wait(90)
    if rc != 124:
        failures.append(f"deadline while starting: the runner ended with {rc}, not 124")
    check_nothing_left("deadline while starting")

    # A test that ends in time keeps its exit code; its session ends all the same.
    runner = start(60, ["bash", "-c", SESSION_THEN_HANG[2].replace("exec sleep 600", "exit 3"),
                        *SESSION_THEN_HANG[3:]])
    rc = runner.wait(150)
    message = runner.stderr.read()
    if rc != 3 or "did not end" in message:
        failures.append(f"in time: the runner ended with {rc} ({message.strip()!r}), not 3")
    check_nothing_left("in time")

    return MARK.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
