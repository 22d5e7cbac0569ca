#!/usr/bin/env bash
# Start-up cost of a command-line calculation: `pyroma calc` against
# /bin/true, both started the same way from this shell, in interleaved
# rounds so that a busy machine slows both alike.  Reports each one's time a
# run (the best round's mean) and the ratio; exits 1 when the ratio is above
# the limit (2 unless given).
#   scripts/startup_bench.sh [PYROMA] [ROUNDS] [RUNS_A_ROUND] [LIMIT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
pyroma=${1:-$root/build/app/pyroma}
rounds=${2:-20}
runs=${3:-20}
limit=${4:-2}
[ -x "$pyroma" ] || { echo "no program at $pyroma (build first: scripts/setup.sh build)" >&2; exit 2; }
# The rounds run in a scratch folder: a relative name must still find the program.
pyroma=$(cd "$(dirname "$pyroma")" && pwd)/$(basename "$pyroma")
work=$(mktemp -d "${TMPDIR:-/tmp}/pyroma-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$pyroma" db import "$root/data/thermo.csv" "$work/THERMO.TRD" >/dev/null
cd "$work"
# A cache folder of its own: the first run below keeps the NASA boiling
# points there, as a user's first run does, and the timed runs read them.
export XDG_CACHE_HOME="$work/cache"
equation="1 Ti + 2 B = 1 TiB2"
"$pyroma" calc "$equation" >/dev/null || { echo "pyroma calc failed" >&2; exit 2; }

# Microseconds for `runs` starts of the command.
time_runs() {
  local start=$EPOCHREALTIME i
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./}) / runs))
}

best_true='' best_calc=''
for ((r = 0; r < rounds; r++)); do
  t=$(time_runs /bin/true)
  c=$(time_runs "$pyroma" calc "$equation")
  if [ -z "$best_true" ] || ((t < best_true)); then best_true=$t; fi
  if [ -z "$best_calc" ] || ((c < best_calc)); then best_calc=$c; fi
done
ratio=$(awk -v c="$best_calc" -v t="$best_true" 'BEGIN { printf "%.2f", c / t }')
echo "/bin/true      ${best_true} us a run"
echo "pyroma calc    ${best_calc} us a run ($equation)"
echo "ratio          $ratio (limit $limit)"
awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r <= l) }'
