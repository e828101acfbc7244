#!/usr/bin/env bash
# Installs the dependencies, builds the release programs and starts Tavlets.
# For now the command-line tool is what runs: it shows its help.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${TAVLETS_SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/src/tools/tavletctl/tavletctl --help
