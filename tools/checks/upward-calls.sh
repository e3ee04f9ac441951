#!/usr/bin/env bash
# Fails when a library of the stack of folders uses a symbol that only a
# library of a folder above it defines: a function of app/ declared by hand
# in data/ and called there compiles, and the program links, since every
# static library ends up in it; this check refuses it.
#
#   upward-calls.sh FOLDER=ARCHIVE...
#
# FOLDER is the library's folder of the tree. The folders of STACK in
# layering.sh rank as listed there (lowest first). As there, tools/ serves
# bench/ and the tests only: it ranks above app/, under bench/. Any other
# folder (tests) ranks above them all. A symbol a library leaves undefined counts as
# upward when every library that defines it sits in a folder above the one
# that uses it; one defined beside it or below it (an inline function emitted
# by both), or by no library here (Qt, the C library), passes. Symbols are
# compared mangled and shown demangled.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stack="$(sed -n 's/^STACK="\([^"]*\)".*$/\1/p' "$here/layering.sh")"
if [ -z "$stack" ]; then
    echo "No STACK line in $here/layering.sh" >&2
    exit 2
fi
if [ "$#" -eq 0 ]; then
    echo "usage: $0 FOLDER=ARCHIVE..." >&2
    exit 2
fi
nm="${NM:-nm}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

i=0
pids=()
for arg in "$@"; do
    folder="${arg%%=*}"
    archive="${arg#*=}"
    if [ "$folder" = "$arg" ] || [ ! -f "$archive" ]; then
        echo "$0: not FOLDER=ARCHIVE of an existing file: $arg" >&2
        exit 2
    fi
    # One line per library first, then its external symbols.
    printf '@ %s %s\n' "$folder" "$archive" >"$work/$i"
    "$nm" -g -P "$archive" >>"$work/$i" &
    pids+=("$!")
    i=$((i + 1))
done
# An archive nm cannot read fails the check rather than passing unread.
for pid in "${pids[@]}"; do
    wait "$pid" || { echo "$0: nm failed on one of the archives" >&2; exit 2; }
done

cat_in_order() {
    local n
    for ((n = 0; n < i; n++)); do cat "$work/$n"; done
}

if ! cat_in_order | awk -v stack="$stack" '
BEGIN {
    n = split(stack, names, " ")
    for (k = 1; k <= n; k++) rankOf[names[k]] = k
    rankOf["tools"] = ("bench" in rankOf) ? rankOf["bench"] - 0.5 : n + 0.5
}
$1 == "@" {
    lib = $3; sub(/^.*\//, "", lib)
    folderOf[lib] = $2
    rank[lib] = ($2 in rankOf) ? rankOf[$2] : 1000
    next
}
/\]:$/ || NF < 2 { next }                    # an archive member opens
{
    name = $1; type = $2
    if (type == "U") { used[lib, name] = 1; next }
    if (type == "w" || type == "v") next      # a weak reference, no definition
    if (!(name in lowest) || rank[lib] < lowest[name]) { lowest[name] = rank[lib]; definer[name] = lib }
}
END {
    for (key in used) {
        split(key, parts, SUBSEP)
        lib = parts[1]; name = parts[2]
        if (!(name in lowest)) continue
        if (lowest[name] > rank[lib]) {
            printf "%s (%s) uses %s, which only %s/ above it defines (%s)\n", \
                folderOf[lib], lib, name, folderOf[definer[name]], definer[name]
            bad = 1
        }
    }
    exit bad ? 1 : 0
}' >"$work/report"; then
    sort "$work/report" | c++filt >&2
    echo "A library calls up the stack of folders: a lower folder reaches a higher one through an interface it declares (docs/architecture.md)." >&2
    exit 1
fi
