# Shared by scripts/test, scripts/sim, scripts/run and the test runners: a private X
# display and a private Wine prefix with a persistent wine server, and the means to
# end them again. Source it, then call wine_env_start PREFIX_DIR and, at the end,
# wine_env_stop.

wine_env_common() {
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
}

# Starts Xvfb on a free display unless DISPLAY already works (or WINE_ENV_OWN_DISPLAY=1).
# Its process id is kept in DIR/xvfb.pid, so that whoever ends the session can end it.
wine_env_display() {
  local dir=$1
  if [ -n "${DISPLAY:-}" ] && [ "${WINE_ENV_OWN_DISPLAY:-0}" != 1 ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  mkdir -p "$dir"
  rm -f "$dir/display"
  Xvfb -displayfd 5 -screen 0 "${WINE_ENV_SCREEN:-1280x1024x24}" -nolisten tcp 5>"$dir/display" >/dev/null 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local i
  for i in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
  done
  [ -s "$dir/display" ] || { echo "wine-env: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
}

# The Wine the prefixes are made with; a prefix made by another one is made again.
wine_env_version() {
  wine --version 2>/dev/null | head -n1
}

wine_env_reg() {
  timeout --foreground 60 wine reg add "$@" /f </dev/null >>"$WINEPREFIX.log" 2>&1
}

# Creates the prefix unless it is marked ready for this Wine: no first-run dialogs, no
# crash dialog, unmanaged windows. The mark (.tremo-ready, holding the Wine version) is
# written only when every step succeeded; a failed creation leaves no prefix behind.
# No wine server is left running.
wine_env_make_prefix() {
  export WINEPREFIX=$1
  local version
  version=$(wine_env_version)
  [ -n "$version" ] || { echo "wine-env: wine does not run (scripts/setup installs it)" >&2; return 1; }
  [ "$(cat "$WINEPREFIX/.tremo-ready" 2>/dev/null)" = "$version" ] && return 0
  if [ -e "$WINEPREFIX" ]; then
    echo "wine-env: making $WINEPREFIX again for $version" >&2
    wineserver -k >/dev/null 2>&1 || true
    timeout 30 wineserver -w >/dev/null 2>&1 || true
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  local ok=1
  timeout --foreground 180 wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1 || ok=0
  [ "$ok" = 1 ] && wine_env_reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 || ok=0
  [ "$ok" = 1 ] && wine_env_reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N || ok=0
  [ "$ok" = 1 ] && wine_env_reg 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N || ok=0
  # The server writes the registry files when it ends.
  wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/user.reg" ] &&
    [ -d "$WINEPREFIX/drive_c/windows/system32" ] || ok=0
  if [ "$ok" != 1 ]; then
    echo "wine-env: making the Wine prefix $WINEPREFIX failed; the last lines of $WINEPREFIX.log:" >&2
    tail -n 15 "$WINEPREFIX.log" >&2
    rm -rf "$WINEPREFIX"
    return 1
  fi
  echo "$version" >"$WINEPREFIX/.tremo-ready"
}

# The prefix, made if needed, with its wine server kept alive and Wine's services started.
wine_env_prefix() {
  wine_env_make_prefix "$1" || return 1
  # A persistent server: programs start in milliseconds and helpers hold no pipes open.
  wineserver -p >/dev/null 2>&1 </dev/null
  # The first program starts Wine's own services (explorer, services, plugplay); start
  # them here with nothing inherited, or they would hold the test runner's pipes open.
  timeout --foreground 120 wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

# Copies the prefix FROM (made, no server running) to TO, the system folders (nine
# tenths of the size, never written in place) as hard links. The copy is marked ready
# only once all of it is there; a copy that fails leaves nothing behind.
wine_env_copy_prefix() {
  local from=$1 to=$2 ok=1 shared
  local -a status
  rm -rf "$to"
  mkdir -p "$to" || return 1
  (cd "$from" && tar -c --exclude=./.tremo-ready --exclude=./drive_c/windows/system32 \
    --exclude=./drive_c/windows/winsxs .) | (cd "$to" && tar -x)
  status=("${PIPESTATUS[@]}")
  [ "${status[0]}" = 0 ] && [ "${status[1]}" = 0 ] || ok=0
  for shared in system32 winsxs; do
    [ "$ok" = 1 ] && { cp -al "$from/drive_c/windows/$shared" "$to/drive_c/windows/$shared" || ok=0; }
  done
  [ "$ok" = 1 ] && cp "$from/.tremo-ready" "$to/.tremo-ready" && return 0
  echo "wine-env: copying the Wine prefix $from to $to failed" >&2
  rm -rf "$to"
  return 1
}

# A fresh prefix at PREFIX, copied from a pristine one made once in TEMPLATE_DIR: a new
# prefix takes 10-20 s, a copy a second. The template is made and copied under its lock,
# so that no copy sees it half-made.
wine_env_fresh_prefix() {
  local template=$1 prefix=$2
  mkdir -p "$template"
  (
    flock 9
    wine_env_make_prefix "$template/prefix" >/dev/null 2>"$template/create.log" ||
      { cat "$template/create.log" >&2; exit 1; }
    wine_env_copy_prefix "$template/prefix" "$prefix"
  ) 9>"$template/lock" || return 1
  wine_env_prefix "$prefix"
}

wine_env_start() {
  local prefix=$1
  wine_env_common
  wine_env_display "$(dirname "$prefix")/x11" || return 1
  wine_env_prefix "$prefix"
}

wine_env_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wine_env_end_session "$(dirname "$WINEPREFIX")"
}

# Ends the wine server (and with it every Windows process) of each prefix in DIR or
# below it, and each Xvfb whose process id is kept there.
wine_env_end_session() {
  local dir=$1 prefix pidfile pid
  [ -d "$dir" ] || return 0
  while IFS= read -r prefix; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$prefix timeout 30 wineserver -w >/dev/null 2>&1 || true
  done < <(find "$dir" -maxdepth 4 -name drive_c -prune -o -name system.reg -printf '%h\n' 2>/dev/null)
  while IFS= read -r pidfile; do
    pid=$(cat "$pidfile" 2>/dev/null)
    # Only our Xvfb: the number may have been given to another process since.
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  done < <(find "$dir" -maxdepth 5 -name drive_c -prune -o -name xvfb.pid -print 2>/dev/null)
}

# Process ids of the processes whose environment holds NAME=VALUE (what a script
# started after exporting it), except the calling shell and its ancestors.
wine_env_marked_pids() {
  local entry="$1=$2" pid skip=" " p
  pid=$BASHPID
  while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
    skip+="$pid "
    pid=$(sed -E 's/^.*\) [A-Za-z] ([0-9]+).*/\1/' "/proc/$pid/stat" 2>/dev/null)
  done
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [[ $skip == *" $pid "* ]] && continue
    grep -qzxF -- "$entry" "$p/environ" 2>/dev/null && echo "$pid"
  done
}

# Ends the given processes: a polite signal first, then, those left after a second, for good.
wine_env_kill_pids() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  local i
  for i in $(seq 1 20); do
    kill -0 "$@" 2>/dev/null || return 0 # true while any of them is left
    sleep 0.05
  done
  kill -KILL "$@" 2>/dev/null || true
}

# Waits up to SECONDS for the processes marked NAME=VALUE to end; prints those left.
wine_env_wait_marked() {
  local name=$1 value=$2 seconds=$3 i left
  for i in $(seq 1 $((seconds * 5))); do
    left=$(wine_env_marked_pids "$name" "$value")
    [ -z "$left" ] && return 0
    sleep 0.2
  done
  echo "$left"
}
