#!/usr/bin/env bash
# Fails on a text of the program or its guide that names a platform, engine,
# library or file this program does not have (a Windows database engine, a
# DLL, a Windows capture or graphics library, a Windows scanner protocol,
# another report engine's calls and files). A message says what this
# program's own part does instead.
# Reads the string literals of the program's folders (comment lines left
# out) and the pages of the user guide. An argument names another tree to
# read instead of this checkout.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$src"

FOREIGN='Microsoft (Jet|Access|Windows)|\bJet (database|engine)|\bDLL\b|dynamic-link|Win32|Windows (3|NT|XP|9[58])|DirectShow|\bDDE\b|GdiPlus|SampleGrabber|\bTWAIN\b|LlDefineLayout|\.llx\b|\bLuL\b|\.lng\b'
GUIDE_FOREIGN="${FOREIGN}"'|Access database'

found=0
while IFS= read -r line; do
    echo "$line"
    found=1
done < <(
    for dir in app catalog collection data images notes platform reports res; do
        [ -d "$dir" ] || continue
        grep -rnE --include='*.cpp' --include='*.h' "\"[^\"]*(${FOREIGN})[^\"]*\"" "$dir" |
            grep -vE '^[^:]+:[0-9]+:\s*//' || true
    done
    if [ -d docs/guide ]; then
        grep -rnE --include='*.html' "${GUIDE_FOREIGN}" docs/guide || true
    fi
)
if [ "$found" -ne 0 ]; then
    echo "A text names a platform this program does not have: say what its own part does."
    exit 1
fi
