#!/usr/bin/env bash
# The include directories each folder library compiles with: a header of a
# folder at or below the library's own must be found, in both include forms,
# and one of a folder above it must not.
#
#   include_roots.sh CXX FOLDER=DIR:DIR... ...
#
# The compiler answers through __has_include, from a file in a folder of its
# own, so a quoted include finds nothing beside it and falls back to the
# directories as in the tree.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
stack="$(sed -n 's/^STACK="\([^"]*\)".*$/\1/p' "$src/tools/checks/layering.sh")"
cxx="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One header of each folder of the stack.
probe="$work/probe.cpp"
: >"$probe"
declare -A header
for folder in $stack; do
    h="$(cd "$src" && find "$folder" -name '*.h' 2>/dev/null | sort | head -n 1)"
    [ -n "$h" ] || continue
    header[$folder]="$h"
    printf '#if __has_include("%s")\nquoted %s\n#endif\n#if __has_include(<%s>)\nangle %s\n#endif\n' \
        "$h" "$folder" "$h" "$folder" >>"$probe"
done

failures=0
for arg in "$@"; do
    lib_folder="${arg%%=*}"
    dirs="${arg#*=}"
    flags=()
    IFS=':' read -r -a list <<<"$dirs"
    for d in "${list[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
    found="$("$cxx" -E -P "${flags[@]}" "$probe" | tr -s ' \n' ' ')"
    below=1
    for folder in $stack; do
        if [ -n "${header[$folder]:-}" ]; then
            for form in quoted angle; do
                if [[ " $found " == *" $form $folder "* ]]; then got=1; else got=0; fi
                if [ "$got" != "$below" ]; then
                    if [ "$below" = 1 ]; then what="does not find"; else what="finds"; fi
                    echo "$lib_folder/: a library $what ${header[$folder]} ($form)" >&2
                    failures=$((failures + 1))
                fi
            done
        fi
        [ "$folder" = "$lib_folder" ] && below=0
    done
done
[ "$failures" -eq 0 ] && echo "every folder library sees its folder and those below, none above"
exit "$failures"
