#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tavlets needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
    # tool chain
    g++ clang cmake ninja-build ccache pkg-config
    # sanitizer and fuzzer runtimes for clang
    libclang-rt-14-dev
    # unit tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # the Qt programs
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # fonts for the widget tests (the editor's font box needs more than one family)
    fonts-dejavu-core
    # locale names and date formats
    libicu-dev
    # the configuration file (XML); CRC-32 of the data files' change journal
    libxml2-dev zlib1g-dev
    # the libraries of other expanders: espanso's YAML, Beeftext's and AutoKey's JSON
    libyaml-cpp-dev nlohmann-json3-dev
    # spell checking: the engine and the American and British dictionaries
    libhunspell-dev hunspell-en-us hunspell-en-gb
    # printer list (CUPS destinations); the printed list's text read back from PDF in the tests
    libcups2-dev poppler-utils
    # X11 key sender, hook library, hot keys, and their tests under Xvfb
    libx11-dev libx11-xcb-dev libxtst-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev
    libxcb1-dev libxcb-record0-dev xvfb xauth x11-xkb-utils x11-xserver-utils xkb-data xdotool openbox
    # the end-to-end tests: a notification area for the tray icon, the clipboard read back,
    # and real applications to type into (a terminal, a GTK 3 editor)
    trayer xclip xterm mousepad
    # start at login and the tavlet file type: the MIME database and its tools, and the
    # checker of desktop entries (mimetype answers xdg-mime outside a known desktop)
    xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
    # the Debian package and its checkers: shared-library dependencies, lintian, AppStream,
    # xmllint, and polkit (pkexec runs prefhelper; polkitd has the action file's DTD)
    dpkg-dev lintian appstream libxml2-utils pkexec polkitd
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    SUDO=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
echo "install-deps: ${#PACKAGES[@]} packages present"
