#!/bin/sh
# Runs one libFuzzer target for a while on its corpus. Its progress goes to a log file beside
# the corpus; the terminal gets what the run is for, a one-line result, and the whole failure
# report when the target crashes, leaks or runs out of time or memory.
#
#   tools/run-fuzzer.sh BUILD_DIR TARGET CORPUS_DIR SECONDS [extra libFuzzer options...]
set -u

build=$1 target=$2 corpus=$3 seconds=$4
shift 4
log="$build/$target.log"

echo "$target: $seconds s of random inputs derived from $corpus, to find inputs that crash" \
     "its reader or misuse memory (progress in $log)"
if "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 "$@" "$corpus" \
     >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
    echo "$target: passed, ${runs:-?} inputs tried, ${found:-0} new ones kept in the corpus"
    exit 0
fi

echo "$target: FAILED; the report follows (the whole run is in $log)"
# From the first line of the report on: the sanitizer's or libFuzzer's own.
report=$(sed -n '/==[0-9]*==\(ERROR\|WARNING\)\|^ERROR: libFuzzer\|deadly signal\|^SUMMARY:/,$p' "$log")
if [ -n "$report" ]; then
    printf '%s\n' "$report"
else
    tail -n 60 "$log"
fi
exit 1
