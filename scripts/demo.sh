#!/bin/sh
# A scripted tour in the headless mode, from a fresh data dir; screenshots and
# dumps land in the folder given (default demo-out/).
set -eu
BIN="$1"
OUT="${2:-demo-out}"
rm -rf "$OUT"
mkdir -p "$OUT"
"$BIN" --headless --network online --data-dir "$OUT/data" --cache-dir "$OUT/cache" \
    --script "$(dirname "$0")/../tests/flows/scripts/demo.txt" --out "$OUT"
echo "Demo finished: screenshots and dumps are in $OUT"
ls "$OUT"
