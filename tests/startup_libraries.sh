#!/usr/bin/env bash
# The program links only what every run needs: the display libraries (SDL2
# and what it pulls in) are loaded when a window opens, libpng (and zlib) at
# the first picture written, never at start.
set -uo pipefail
program=$1
command -v readelf >/dev/null 2>&1 || { echo "readelf missing: skipped"; exit 77; }
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: no NEEDED entries read from $program"; exit 1; }
bad=$(echo "$needed" | grep -Ei 'sdl|x11|xcb|wayland|asound|pulse|drm|gbm|egl|GL|png|libz' || true)
if [ -n "$bad" ]; then
  echo "FAIL: linked at start: $bad"
  exit 1
fi
echo PASS
