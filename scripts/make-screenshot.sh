#!/usr/bin/env bash
# Makes docs/session.png from a real session of the program built in build/ (see
# scripts/make-screenshot.py); installs tmux, Pillow and the fonts it draws with when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh tmux python3 python3-pil fonts-dejavu-core fonts-wqy-microhei
[ -x build/vx-dos ] || cmake -S . -B build -DVX_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target vx-dos >/dev/null
/usr/bin/python3 scripts/make-screenshot.py "$@"
