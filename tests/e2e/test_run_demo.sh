#!/usr/bin/env bash
# scripts/run.sh without a desktop, on the programs of this build: it shows one
# real expansion and prints nothing but its own lines, also while it ends.
#   test_run_demo.sh SOURCE-DIR BUILD-DIR
set -u
src="$1"
build="$2"
out=$(cd "$src" && env -u DISPLAY TAVLETS_SKIP_INSTALL=1 TAVLETS_BIN_DIR="$build" \
    timeout -s KILL 120 bash scripts/run.sh 2>&1)
status=$?
printf '%s\n' "$out"
fail() {
    echo "FAIL: $1"
    exit 1
}
[ "$status" -eq 0 ] || fail "run.sh exited with $status"
grep -qx 'xBest regards,' <<<"$out" || fail "the expansion did not reach the typing window"
grep -qx 'Ann Example' <<<"$out" || fail "the second line of the expansion is missing"
# Every other line is one the script prints itself.
others=$(grep -vx -e 'Started a private virtual display :[0-9]*' \
    -e "Tavlet file with 'sig' -> 'Best regards,<Enter>Ann Example'" \
    -e "Typing 'x//sig' into the typing window\.\.\." \
    -e 'The typing window received:' -e '----' -e 'xBest regards,' -e 'Ann Example' -e '' \
    <<<"$out")
[ -z "$others" ] || fail "unexpected output: $others"
echo "PASS"
