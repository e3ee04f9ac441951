#!/usr/bin/env bash
# Fails when program code passes a bare number as a string id or an update
# hint: LoadString, AfxMessageBox, AfxFormatString1/2 and UpdateAllViews take
# a name (res/stringids.h, data/session/view.h), so that a reader sees which text or
# which change is meant. Comment lines are left out. An argument names
# another tree to read instead of this checkout.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$src"

# The id argument: first for LoadString(id), AfxMessageBox(id, ...) and
# UpdateAllViews(hint); second for LoadString(text, id), AfxFormatString1/2
# (result, id, ...) and UpdateAllViews(sender, hint, ...).
NUMBER='[-+]?[0-9]'
FIRST="\\b(LoadString|AfxMessageBox|UpdateAllViews)\\(\\s*${NUMBER}"
SECOND="\\b(LoadString|AfxFormatString[12]|UpdateAllViews)\\(\\s*[^,()]+,\\s*${NUMBER}"

found=0
while IFS= read -r line; do
    echo "$line"
    found=1
done < <(
    for dir in app catalog collection data images notes platform reports res; do
        [ -d "$dir" ] || continue
        grep -rnE --include='*.cpp' --include='*.h' "${FIRST}|${SECOND}" "$dir" |
            grep -vE '^[^:]+:[0-9]+:\s*//' || true
    done
)
if [ "$found" -ne 0 ]; then
    echo "A string id or update hint is passed as a bare number: use its name (res/stringids.h, data/session/view.h)."
    exit 1
fi
