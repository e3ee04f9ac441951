#!/usr/bin/env bash
# Prints the program's folders with the number of their .cpp and .h files and
# of those files' lines, one row per folder and per subfolder (a folder's row
# counts its own files, not its subfolders'), in the order of STACK in
# tools/checks/layering.sh. docs/architecture.md shows its output.
#
#   bash tools/foldersizes.sh
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$src"
stack="$(sed -n 's/^STACK="\([^"]*\)".*/\1/p' tools/checks/layering.sh)"
[ -n "$stack" ] || { echo "No STACK line in tools/checks/layering.sh" >&2; exit 1; }

row() {
    local dir="$1" files lines
    files=$(find "$dir" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l)
    [ "$files" -gt 0 ] || return 0
    lines=$(find "$dir" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)
    printf '%-22s %4d files %7d lines\n' "$dir/" "$files" "$lines"
}

total_files=0
total_lines=0
for top in $stack; do
    [ "$top" = bench ] && continue
    [ -d "$top" ] || continue
    while IFS= read -r dir; do
        row "$dir"
    done < <(find "$top" -type d -not -path '*/.*' | LC_ALL=C sort)
    total_files=$((total_files + $(find "$top" -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l)))
    total_lines=$((total_lines + $(find "$top" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)))
done
printf '%-22s %4d files %7d lines\n' "all" "$total_files" "$total_lines"
