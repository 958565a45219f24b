#!/bin/sh
# Rebuilds data/COUNTRY.DAT, data/DXCC.RAW and data/DXCCNUM.TXT from the CTY country file of
# Debian's hamradio-files (the entity numbers from the cty.csv beside it).
# Usage: tools/ctyconv/generate.sh [CTY_FILE]   (build directory: $KORVAL_CTY_BUILD or build-cty)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
source=${1:-/usr/share/hamradio-files/cty.dat}
build=${KORVAL_CTY_BUILD:-$root/build-cty}
if [ ! -r "$source" ]; then
  echo "generate.sh: cannot read $source (apt-get install hamradio-files)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target ctyconv -j8 >/dev/null
"$build/tools/ctyconv/ctyconv" "$source" "$root/data"
