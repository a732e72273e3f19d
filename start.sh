#!/usr/bin/env bash
# Builds the programs (once, and again after a change), makes the working
# folder on first use and starts the modules menu in this terminal.
#   ./start.sh [FOLDER]     FOLDER defaults to ~/genealogy
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
need_packages cmake make g++ pkg-config libncurses-dev

folder="${1:-$HOME/genealogy}"
cmake -S "$here" -B "$here/build" -DGNX_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null

# A folder that already holds PROGINFO.GNX is a user's working folder: it is
# used as it is, never written over.
if [[ ! -f "$folder/PROGINFO.GNX" ]]; then
  "$here/build/bin/gnxinit" --sample "$folder"
  echo "Made the working folder $folder"
fi
case "${TERM:-}" in
  screen|screen.*|"") export TERM=xterm-256color ;;
esac
cd "$folder"
exec "$here/build/bin/GNXMMENU"
