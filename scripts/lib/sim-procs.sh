# Shared by the benchmarks that time processes of a simulation (scripts/sim with
# SIM_DIR): find them among other prefixes' processes and read their CPU time.

# The Windows process of that name in this simulation only (other prefixes may run
# beside it); matched by its process name, not by a wrapper's command line.
in_prefix() {
  local pid name=$1
  for pid in $(pgrep -x "${name:0:15}"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$SIM_DIR/prefix"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

server_of_prefix() { # wineserver runs in a folder server-DEV-INODE named after its prefix
  local name pid
  name=$(printf 'server-%x-%x' "$(stat -c %d "$SIM_DIR/prefix")" "$(stat -c %i "$SIM_DIR/prefix")")
  for pid in $(pgrep wineserver); do
    [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$name" ] && { echo "$pid"; return 0; }
  done
  return 1
}

ticks() { # utime + stime of a Linux process, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
