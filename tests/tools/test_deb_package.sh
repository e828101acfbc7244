#!/usr/bin/env bash
# The Debian package, built from this build tree: what it holds, that its
# files pass their checkers, that tavletctl runs from a root it was unpacked
# into, and that lintian finds no error in it.
# Usage: test_deb_package.sh BUILD_DIR CPACK PROGRAM...   (the programs of the program folder)
set -euo pipefail
build="$1"
cpack="$2"
shift 2
programs=("$@")

work="$(mktemp -d "${TMPDIR:-/tmp}/tavlets-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb in $work/out"; exit 1; }
deb="${debs[0]}"

# Contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expect=(/usr/bin/tavletctl /usr/bin/tavlet /usr/lib/tavlets/libtvxHook.so
    /usr/share/applications/com.penwright.Tavlets.desktop
    /usr/share/mime/packages/com.penwright.Tavlets.xml
    /usr/share/polkit-1/actions/com.penwright.Tavlets.prefhelper.policy
    /usr/share/metainfo/com.penwright.Tavlets.metainfo.xml
    /usr/share/man/man1/tavletctl.1.gz /usr/share/man/man1/tavlet.1.gz
    /usr/share/doc/tavlets/copyright /usr/share/doc/tavlets/changelog.gz
    /usr/share/tavlets/help/Contents.htm /usr/share/roamdeck/help/Contents.htm
    /usr/share/icons/hicolor/48x48/apps/com.penwright.Tavlets.png
    /usr/share/icons/hicolor/256x256/apps/com.penwright.Tavlets.png
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-tavlets.png
    /usr/share/icons/hicolor/22x22/status/com.penwright.Tavlets-enabled.png
    /usr/share/icons/hicolor/22x22/status/com.penwright.Tavlets-disabled.png
    /usr/share/icons/hicolor/22x22/status/com.penwright.Tavlets-running.png)
for program in "${programs[@]}"; do
    expect+=("/usr/lib/tavlets/$program")
done
for path in "${expect[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
# Nothing of the build or the tests, and nothing outside /usr.
if grep -vE '^/(usr/?.*)?$' "$work/contents"; then fail "files outside /usr"; fi
if grep -E 'test_|gtest|tavlets_icons|/include/' "$work/contents"; then
    fail "build or test files in the package"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libqt6widgets6 libx11-6 libxtst6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# Unpacked into a throw-away root: the program folder and the links work.
root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(readlink "$root/usr/bin/tavlet")" = ../lib/tavlets/tavlet ] || fail "/usr/bin/tavlet link"
for program in "${programs[@]}"; do
    [ -x "$root/usr/lib/tavlets/$program" ] || fail "$program is not executable"
done
help="$("$root/usr/bin/tavletctl" --help 2>&1)" || fail "tavletctl --help exited $?"
[[ "$help" == *"Usage: tavletctl"* ]] || fail "tavletctl --help: $help"

# The desktop files name the installed programs and pass their checkers.
entry="$root/usr/share/applications/com.penwright.Tavlets.desktop"
grep -qxF 'Exec=/usr/lib/tavlets/tavlet /F %f' "$entry" || fail "desktop entry Exec: $(grep Exec "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate"
policy="$root/usr/share/polkit-1/actions/com.penwright.Tavlets.prefhelper.policy"
grep -qF '"org.freedesktop.policykit.exec.path">/usr/lib/tavlets/prefhelper<' "$policy" ||
    fail "polkit action exec.path"
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" || fail "polkit action"
xmllint --noout "$root/usr/share/mime/packages/com.penwright.Tavlets.xml" || fail "MIME package"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.penwright.Tavlets.metainfo.xml" ||
    fail "AppStream metainfo"
zcat "$root/usr/share/man/man1/tavletctl.1.gz" | grep -q '^\.TH TAVLETCTL 1' || fail "man page"
zcat "$root/usr/share/man/man1/tavlet.1.gz" | grep -q '^\.TH TAVLET 1' || fail "man page"

# lintian: warnings are shown, an error (or lintian failing to run) fails the test.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: errors, or it could not run"
cat "$work/lintian.log"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package: $(basename "$deb"), $(wc -l <"$work/contents") entries, all checks passed"
