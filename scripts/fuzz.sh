#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for a bounded time,
# then the key storm on the sanitizer build of the program.
#
#   scripts/fuzz.sh [target...]        all targets when none is named
#
# Environment: FUZZ_SECONDS (per target, default 60), FUZZ_BUILD (build
# folder, default build-fuzz-clang), FUZZ_JOBS (targets run side by side,
# default 1), KEY_STORM (0 skips the storm), KEY_STORM_KEYS (default 3000),
# KEY_STORM_SEED (default: from the clock), KEY_STORM_BIN (the program to storm).
# New inputs go to $FUZZ_BUILD/fuzz-corpus/<target>, crashes to
# $FUZZ_BUILD/fuzz-artifacts/<target>/; the committed seeds stay untouched.
# Exit code 1 when a target found a crash or the storm failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-build-fuzz-clang}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"

all_targets=(formula equation entry_field real6 thermo_record index_load record_csv key_translate nasa)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ not found (Debian: apt-get install clang libclang-rt-dev)" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPYROMA_FUZZ=ON -DPYROMA_BENCH=OFF >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("${t}_fuzz"); done
cmake --build "$build" --target "${build_targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Inputs longer than this add time, not coverage.
max_len() {
  case "$1" in
    index_load | thermo_record | nasa) echo 8192 ;;
    record_csv) echo 4096 ;;
    *) echo 1024 ;;
  esac
}

run_one() {
  local t=$1
  local work="$build/fuzz-corpus/$t" art="$build/fuzz-artifacts/$t/" log="$build/fuzz-logs/$t.log"
  mkdir -p "$work" "$art" "$(dirname "$log")"
  # Seeds kept outside the corpus folder (the reference files), listed by CMake.
  local seeds=()
  [ -s "$build/fuzz/$t.seeds" ] && seeds=(-seed_inputs=@"$build/fuzz/$t.seeds")
  set +e
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$t")" -dict="$root/fuzz/dict/$t.dict" -artifact_prefix="$art" \
    -print_final_stats=1 "${seeds[@]}" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1
  local rc=$?
  set -e
  echo "$rc" >"$log.rc"
}

started=$SECONDS
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
total_execs=0
printf '%-16s %14s %8s %8s  %s\n' target executions exec/s seconds result
for t in "${targets[@]}"; do
  log="$build/fuzz-logs/$t.log"
  rc=$(cat "$log.rc")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=ok
  if [ "$rc" != 0 ]; then
    result="CRASH (rc $rc): $(ls -t "$build/fuzz-artifacts/$t/" 2>/dev/null | head -1), see $log"
    failed=1
  fi
  total_execs=$((total_execs + ${execs:-0}))
  printf '%-16s %14s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$seconds" "$result"
done
echo "total: $total_execs executions in $((SECONDS - started)) s of wall time"

# The storm runs the sanitizer build of the program when it builds here,
# else KEY_STORM_BIN or the ordinary build.
if [ "${KEY_STORM:-1}" != 0 ]; then
  storm_bin=${KEY_STORM_BIN:-}
  if [ -z "$storm_bin" ] && cmake --build "$build" --target pyroma >"$build/fuzz-logs/pyroma-build.log" 2>&1; then
    storm_bin="$build/app/pyroma"
  fi
  [ -n "$storm_bin" ] || storm_bin="$root/build/app/pyroma"
  if [ -x "$storm_bin" ]; then
    echo "key storm on $storm_bin"
    bash "$root/tests/key_storm.sh" "$storm_bin" "${KEY_STORM_KEYS:-3000}" ${KEY_STORM_SEED:-} || failed=1
  else
    echo "key storm skipped: no program built (see $build/fuzz-logs/pyroma-build.log)"
  fi
fi
exit "$failed"
