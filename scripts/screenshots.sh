#!/bin/bash
# Draws the pictures in docs/ from the real windows over sample files: builds
# the drawing programs and runs them on a private virtual display.
#   bash scripts/screenshots.sh [preset]     (default: debug)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target mainwin_screenshot editor_screenshot \
    roamdeck_screenshot startwiz_screenshot prefs_screenshot
bin=build/$preset/tests/ui
run() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
run "$bin/mainwin_screenshot" docs/mainwin.png
run "$bin/editor_screenshot" docs/editor-plain.png docs/editor-rich.png
run "build/$preset/tests/roamdeck/roamdeck_screenshot" docs/roamdeck.png
run "build/$preset/tests/startwiz/startwiz_screenshot" docs/startwiz.png
run "$bin/prefs_screenshot" docs
echo "docs/mainwin.png docs/editor-plain.png docs/editor-rich.png docs/roamdeck.png" \
    "docs/startwiz.png docs/prefs-*.png drawn"
