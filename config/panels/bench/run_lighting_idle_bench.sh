#!/usr/bin/env bash
# Idle CPU of the lighting panel under Wine (docs/benchmarks.md): Palvex.exe itself with
# the lighting page shown, then the bench harness with the panel as built and with the
# 1 ms square repaint, each for IDLE_SECONDS. Counts the CPU time (utime + stime in
# /proc) of the program, of this simulation's wineserver and of its Xvfb, since a
# repaint costs all three. Needs a Windows build ($BUILD_DIR/windows, default build/).
#   IDLE_SECONDS  length of each measurement (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
export SIM_DIR=${SIM_DIR:-$BUILD_DIR/windows/bench-sim-lighting}
bin=$BUILD_DIR/windows/bin
sim=$root/scripts/sim
idle=${IDLE_SECONDS:-60}
out=$BUILD_DIR/windows/lighting-idle-bench.txt
trap '"$sim" stop >/dev/null 2>&1 || true' EXIT

# shellcheck source=../../../scripts/lib/sim-procs.sh
. "$root/scripts/lib/sim-procs.sh"

wait_for_process() {
  local i
  for i in $(seq 1 100); do
    in_prefix "$1" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Samples the program, the server and the display over $idle seconds.
measure() {
  local label=$1 program=$2 server xvfb hz p0 s0 x0 p1 s1 x1
  server=$(server_of_prefix)
  xvfb=$(cat "$SIM_DIR/x11/xvfb.pid")
  hz=$(getconf CLK_TCK)
  sleep 3
  p0=$(ticks "$program"); s0=$(ticks "$server"); x0=$(ticks "$xvfb")
  sleep "$idle"
  p1=$(ticks "$program"); s1=$(ticks "$server"); x1=$(ticks "$xvfb")
  awk -v l="$label" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$idle" 'BEGIN {
    printf "%-34s %3d s: program %6.2f s (%5.2f %% of a core), wineserver %6.2f s, Xvfb %6.2f s, all %6.2f s (%5.2f %%)\n",
      l, t, p / hz, 100 * p / hz / t, s / hz, x / hz, (p + s + x) / hz, 100 * (p + s + x) / hz / t
  }'
}

"$sim" stop >/dev/null 2>&1 || true
"$sim" start >/dev/null
{
  echo "# Lighting panel idle CPU ($(date -u +%F), Wine $(wine --version 2>/dev/null), load $(cut -d' ' -f1-3 /proc/loadavg))"
  # Palvex as shipped, lighting page shown (tab "4" of its skin).
  "$sim" start-palvex >/dev/null
  eval "$("$sim" env)"
  main=$(xdotool search --onlyvisible --name '^Dravex Orsel RGB Keyboard$' | head -n1)
  read -r x y < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
  IFS=, read -r _ tx ty tw th < <(grep '^4=' "$bin/Skins/skin_Config.ini" | tr -d '\r' | cut -d= -f2)
  xdotool mousemove $((x + tx + tw / 2)) $((y + ty + th / 2)) click 1 mousemove 0 0
  measure "Palvex.exe, lighting page shown" "$(in_prefix Palvex.exe)"
  for mode in panel timer; do
    "$sim" exec "$bin/lighting_repaint_bench.exe" "$mode" $((idle + 6)) &
    wait_for_process lighting_repaint_bench.exe
    measure "harness, $mode" "$(in_prefix lighting_repaint_bench.exe)"
    wait
  done
} | tee "$out"
