#!/usr/bin/env bash
# Checks the layers' order, run-time -> dbfiles -> framework -> programs:
# no file includes a header of a layer above its own.
#   framework/runtime/  includes only framework/runtime/
#   dbfiles/            includes only dbfiles/ and framework/runtime/
#   framework/          includes only framework/ and dbfiles/
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
bad=0
check() {  # FOLDER ALLOWED-PREFIX-REGEX [EXCLUDED-SUBFOLDER]
  local folder=$1 allowed=$2 skip=${3:-}
  while IFS= read -r line; do
    [[ -n $skip && $line == "$skip"* ]] && continue
    echo "layer order broken: $line"
    bad=1
  done < <(grep -rn --include='*.cpp' --include='*.h' '^#include "' "$folder" |
           grep -Ev "#include \"($allowed)" || true)
}
check framework/runtime 'framework/runtime/'
check dbfiles 'dbfiles/|framework/runtime/'
check framework 'framework/|dbfiles/' framework/runtime/
exit $bad
