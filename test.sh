#!/usr/bin/env bash
# Builds everything twice, plainly and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds (both with
# the fault injector, which Release builds leave out).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
need_packages cmake make g++ pkg-config libncurses-dev libgtest-dev tmux python3

jobs="$(nproc)"
for kind in plain sanitize; do
  dir="$here/build-test-$kind"
  opt=OFF
  [[ $kind == sanitize ]] && opt=ON
  echo "== $kind build"
  cmake -S "$here" -B "$dir" -DGNX_SANITIZE=$opt -DGNX_TESTS=ON -DGNX_FAULTS=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $kind tests"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
done
echo "All tests passed."
