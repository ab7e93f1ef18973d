"""The processes that carry a test's mark in their environment, so a test of the scripts
can tell what they left running."""
import os
import signal
import subprocess
import time


class Mark:
    def __init__(self, name):
        self.variable = name
        self.value = str(os.getpid())
        self._entry = f"{name}={self.value}".encode()

    def environment(self, **extra):
        """os.environ with the mark and `extra`, for the processes under test."""
        return dict(os.environ, **{self.variable: self.value}, **extra)

    def processes(self):
        pids = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if self._entry in f.read().split(b"\0"):
                        pids.append(int(pid))
            except OSError:
                pass
        return pids

    def finish(self, failures):
        """Ends whatever the test left running, prints its failures and gives its exit code."""
        for pid in self.processes():
            os.kill(pid, signal.SIGKILL)
        for f in failures:
            print("FAIL " + f)
        return 1 if failures else 0


def wait_for(condition, seconds):
    """True once condition holds, False if it still does not after `seconds`."""
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def describe(pids):
    r = subprocess.run(["ps", "-o", "pid=,args=", "-p", ",".join(map(str, pids))], capture_output=True, text=True)
    return r.stdout.strip()
