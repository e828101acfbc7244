#!/usr/bin/env bash
# Installs the dependencies, builds the release programs and starts Tavlets.
#
# With a desktop ($DISPLAY set) Tavlets starts there with your settings and files.
# Without one, a private virtual display is started and one real expansion is
# shown: a small typing window is put in front, "x//sig" is typed as a user types
# it, and what the window received is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${TAVLETS_SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
# Only the programs started below are built, with the setup wizard the
# program starts at a user's first start and the bug reporter it starts after
# an unexpected error; the tests and benchmarks are scripts/test.sh's.
# TAVLETS_BIN_DIR names a build tree whose programs are used as they are (the
# test of this script).
bin="${TAVLETS_BIN_DIR:-}"
if [ -z "$bin" ]; then
    targets=(tavlet tavletctl startwiz PSSBugRp)
    if [ -z "${DISPLAY:-}" ]; then
        targets+=(x11_typing_target)
    fi
    cmake --preset release >/dev/null
    cmake --build --preset release --target "${targets[@]}"
    bin=build/release
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$bin/src/shell/tavlet" "$@"
fi

demo=$(mktemp -d /tmp/tavlets-demo.XXXXXX)
pids=()
# Asks a program to end and waits for it; one that does not end in 5 s is killed.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
# The X clients end before their display: a client whose display goes first
# reports the connection as broken.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[i]}"
    done
    rm -rf "$demo"
}
trap cleanup EXIT

# A private home, so the demonstration touches none of your settings.
export HOME="$demo/home" XDG_CONFIG_HOME="$demo/home/.config" XDG_DATA_HOME="$demo/home/.local/share"
export XDG_RUNTIME_DIR="$demo/run" TAVLETS_USER_HIVE="$demo/user.reg" TAVLETS_MACHINE_HIVE="$demo/machine.reg"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec 3> "$demo/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$demo/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$demo/display")"
echo "Started a private virtual display $DISPLAY"

"$bin/src/tools/tavletctl/tavletctl" add "$demo/demo.tvx" sig "Best regards,
Ann Example" --yes >/dev/null 2>&1
echo "Tavlet file with 'sig' -> 'Best regards,<Enter>Ann Example'"
# The first start shows the setup wizard and the quick start guide and asks
# about tavlet files, which would take the keyboard from the typing window: this
# user has been through all three.
"$bin/src/tools/tavletctl/tavletctl" config set "First Time" 0 --program "$bin/src/shell/tavlet" >/dev/null
"$bin/src/tools/tavletctl/tavletctl" config set "Quick Start Guide" 0 --program "$bin/src/shell/tavlet" >/dev/null
"$bin/src/tools/tavletctl/tavletctl" config set "Prompt Associate" 0 --program "$bin/src/shell/tavlet" >/dev/null

"$bin/tests/platform/x11/x11_typing_target" "$demo/typed.txt" "Typing Target" &
pids+=($!)
for _ in $(seq 50); do [ -e "$demo/typed.txt.ready" ] && break; sleep 0.1; done

"$bin/src/shell/tavlet" /HIDE /F "$demo/demo.tvx" >"$demo/tavlet.log" 2>&1 &
pids+=($!)
sleep 2

echo "Typing 'x//sig' into the typing window..."
xdotool type --delay 40 'x//sig'
for _ in $(seq 50); do grep -q "Example" "$demo/typed.txt" 2>/dev/null && break; sleep 0.1; done
sleep 0.3
echo "The typing window received:"
echo "----"
cat "$demo/typed.txt"
echo
echo "----"
grep -q "xBest regards," "$demo/typed.txt"
