# The fuzz build and its runs, shared by scripts/test (a short run of every target)
# and scripts/fuzz (the long run). Source it; `root` is the checkout.

# fuzz_build DIR: configures and builds the libFuzzer targets with clang in DIR.
fuzz_build() {
  local dir=$1
  mkdir -p "$dir"
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTREMO_FUZZ=ON >"$dir/configure.log" 2>&1 &&
    cmake --build "$dir" -j "$(nproc)" --target fuzzers >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/configure.log" "$dir/build.log" 2>/dev/null; return 1; }
}

# fuzz_run_one NAME PROGRAM SEEDS DICT SECONDS OUT FRESH: one target for SECONDS; the
# inputs it finds go to OUT/corpus/NAME (emptied first when FRESH is 1), a crash to
# OUT/artifacts/. The checked-in SEEDS are read, never written.
fuzz_run_one() {
  local name=$1 program=$2 seeds=$3 dict=$4 seconds=$5 out=$6 fresh=$7
  local work=$out/corpus/$name
  [ "$fresh" = 1 ] && rm -rf "$work"
  mkdir -p "$work" "$out/artifacts"
  local args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=30 -rss_limit_mb=2048
    -artifact_prefix="$out/artifacts/$name-")
  [ -n "${FUZZ_SEED:-}" ] && args+=(-seed="$FUZZ_SEED")
  [ "$dict" != - ] && args+=(-dict="$dict")
  timeout --foreground --kill-after=10 $((seconds * 2 + 120)) \
    "$program" "${args[@]}" "$work" "$seeds" </dev/null >"$out/$name.log" 2>&1
  echo $? >"$out/$name.rc"
}

# fuzz_figures OUT NAME: "runs distinct corpus" of a finished run.
fuzz_figures() {
  local log=$1/$2.log runs distinct corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  distinct=$(sed -n 's/^tally: distinct inputs //p' "$log" | tail -n1)
  corpus=$(grep -Eo 'corp: [0-9]+' "$log" | tail -n1 | cut -d' ' -f2)
  echo "${runs:-?} ${distinct:-?} ${corpus:-?}"
}

# fuzz_run_all LIST SECONDS OUT FRESH [REGEX]: every target of the build's fuzzers.txt
# (those whose name matches REGEX), FUZZ_JOBS (default 2) at a time. Prints one line
# per target and sets fuzz_passed / fuzz_failed.
fuzz_run_all() {
  local list=$1 seconds=$2 out=$3 fresh=$4 filter=${5:-}
  local name program seeds dict running=0
  local names=()
  mkdir -p "$out"
  while IFS=$'\t' read -r name program seeds dict; do
    [ -n "$filter" ] && ! [[ $name =~ $filter ]] && continue
    names+=("$name")
    rm -f "$out/$name.rc"
  done <"$list"
  # In a subshell of its own, so that the waits see only the fuzzers (the caller
  # may have an Xvfb running in the background).
  (
    while IFS=$'\t' read -r name program seeds dict; do
      [ -n "$filter" ] && ! [[ $name =~ $filter ]] && continue
      fuzz_run_one "$name" "$program" "$seeds" "$dict" "$seconds" "$out" "$fresh" &
      running=$((running + 1))
      if [ "$running" -ge "${FUZZ_JOBS:-2}" ]; then
        wait -n
        running=$((running - 1))
      fi
    done <"$list"
    wait
  )
  fuzz_passed=0
  fuzz_failed=0
  local rc figures
  for name in "${names[@]}"; do
    rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
    read -r -a figures <<<"$(fuzz_figures "$out" "$name")"
    if [ "$rc" = 0 ]; then
      fuzz_passed=$((fuzz_passed + 1))
      printf '  %-20s passed: %s runs, %s distinct inputs, corpus %s\n' "$name" "${figures[@]}"
    else
      fuzz_failed=$((fuzz_failed + 1))
      printf '  %-20s FAILED (exit %s), log %s\n' "$name" "$rc" "$out/$name.log"
      grep -E '^(fuzz check failed|SUMMARY|==[0-9]+==ERROR)' "$out/$name.log" | head -n 3 | sed 's/^/    /'
      ls "$out/artifacts/$name-"* 2>/dev/null | sed 's/^/    input: /'
    fi
  done
  [ "$fuzz_failed" -eq 0 ]
}
