#!/bin/sh
# Runs every fuzzer for FUZZ_SECONDS (default 60) each, starting from the
# committed seeds; new inputs go to BUILD/corpus/NAME, crashes to
# BUILD/crashes/; FUZZ_JOBS (default 1) of them at a time. Exits non-zero
# once the batch in which a fuzzer found a fault is done.
# Usage: fuzz/run.sh [BUILD] [NAME...]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-fuzz}
[ $# -gt 0 ] && shift
SECONDS_EACH=${FUZZ_SECONDS:-60}
# The zip installer is the fifth reader; its target is fuzz/zip_fuzz.cpp.
NAMES=${*:-"library_text wav picture exif script zip"}
mkdir -p "$BUILD/crashes"
# FUZZ_JOBS fuzzers run at a time (each is one process on one core); the
# first fault found fails the run once its batch is done.
JOBS_AT_ONCE=${FUZZ_JOBS:-1}
run_one() {
    name=$1
    mkdir -p "$BUILD/corpus/$name"
    "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD/crashes/$name-" "$BUILD/corpus/$name" "fuzz/corpus/$name" \
        2>"$BUILD/fuzz-$name.log"
}
report() {
    name=$1
    grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "$BUILD/fuzz-$name.log" | tail -n 1 || true
}
failed=""
batch=""
pids=""
finish_batch() {
    set -- $pids
    for name in $batch; do
        if wait "$1"; then
            report "$name"
        else
            echo "fuzz: $name found a fault; see $BUILD/fuzz-$name.log and $BUILD/crashes/" >&2
            tail -n 40 "$BUILD/fuzz-$name.log" >&2
            failed="$failed $name"
        fi
        shift
    done
    batch=""
    pids=""
}
count=0
for name in $NAMES; do
    echo "fuzz: $name for ${SECONDS_EACH}s"
    run_one "$name" &
    pids="$pids $!"
    batch="$batch $name"
    count=$((count + 1))
    if [ "$count" -ge "$JOBS_AT_ONCE" ]; then
        finish_batch
        [ -z "$failed" ] || exit 1
        count=0
    fi
done
finish_batch
[ -z "$failed" ] || exit 1
