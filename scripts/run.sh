#!/usr/bin/env bash
# Builds if needed and starts the interactive program in the working folder
# run/ (or $PYROMA_WORKDIR), whose THERMO.TRD is made from the starter data
# when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" build
work=${PYROMA_WORKDIR:-$root/run}
mkdir -p "$work"
cd "$work"
if [ ! -e THERMO.TRD ] && [ -f "$root/data/thermo.csv" ]; then
  "$root/build/app/pyroma" db import "$root/data/thermo.csv" THERMO.TRD >/dev/null 2>&1 || true
fi
exec "$root/build/app/pyroma" "$@"
