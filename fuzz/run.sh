#!/bin/sh
# Runs every fuzzer for FUZZ_SECONDS (default 60) each, starting from the
# committed seeds; new inputs go to BUILD/corpus/NAME, crashes to
# BUILD/crashes/. Exits non-zero at the first fuzzer that finds a fault.
# Usage: fuzz/run.sh [BUILD] [NAME...]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-fuzz}
[ $# -gt 0 ] && shift
SECONDS_EACH=${FUZZ_SECONDS:-60}
# The zip installer is the fifth reader (fuzz/zip_fuzz.cpp); the album's
# manifest and the whole album archive follow.
NAMES=${*:-"library_text wav picture exif script zip album_manifest album"}
mkdir -p "$BUILD/crashes"
for name in $NAMES; do
    mkdir -p "$BUILD/corpus/$name"
    echo "fuzz: $name for ${SECONDS_EACH}s"
    "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD/crashes/$name-" "$BUILD/corpus/$name" "fuzz/corpus/$name" \
        2>"$BUILD/fuzz-$name.log" || {
        echo "fuzz: $name found a fault; see $BUILD/fuzz-$name.log and $BUILD/crashes/" >&2
        tail -n 40 "$BUILD/fuzz-$name.log" >&2
        exit 1
    }
    grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "$BUILD/fuzz-$name.log" | tail -n 1 || true
done
