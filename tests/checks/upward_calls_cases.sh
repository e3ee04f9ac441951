#!/usr/bin/env bash
# The upward-call check itself: a library of one folder uses probe::target,
# which the libraries of the table's folders define; the check must refuse
# the use exactly when every definition sits in a folder above the user.
set -euo pipefail
script="${UPWARD_CALLS_SCRIPT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/checks/upward-calls.sh}"
cxx="${CXX:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# user folder | what it uses | definers (folder:kind, kind f function,
# v variable, w weak function as an inline one is emitted, r a weak
# reference to it that defines nothing) | expected
cases='
data|f|app:f|fail
data|f|display:f|fail
display|f|collection:f|fail
display|f|data:f|pass
data|v|app:v|fail
images|f|reports:f|fail
reports|f|catalog:f|fail
platform|f|data:f|fail
data|f|tools:f|fail
app|f|tools:f|fail
data|f|tests:f|fail
bench|f|app:f|pass
bench|f|tools:f|pass
tests|f|tools:f|pass
bench|f|tests:f|fail
data|f|platform:r app:f|fail
collection|f|notes:w|fail
app|f|data:f|pass
reports|f|images:f|pass
notes|v|catalog:v|pass
platform|f|platform:f|pass
data|f|platform:w app:w|pass
data|f|data:w notes:w|pass
data|f||pass
'

# Each kind of object once: the users and the definers.
objects="$work/objects"
mkdir -p "$objects"
compile() { echo "$2" >"$objects/$1.cpp" && "$cxx" -c "$objects/$1.cpp" -o "$objects/$1.o"; }
compile use_f 'namespace probe { int target(int); } int caller() { return probe::target(1); }'
compile use_v 'namespace probe { extern int target; } int caller() { return probe::target; }'
compile def_f 'namespace probe { int target(int x) { return x; } }'
compile def_v 'namespace probe { int target = 1; }'
compile def_w 'namespace probe { __attribute__((weak)) int target(int x) { return x; } }'
compile def_r 'namespace probe { __attribute__((weak)) int target(int); } int other() { return probe::target(2); }'

failures=0
while IFS='|' read -r user kind definers expected; do
    [ -z "$user" ] && continue
    dir="$work/case"
    rm -rf "$dir"
    mkdir -p "$dir"
    ar rcs "$dir/libuser.a" "$objects/use_$kind.o"
    args=("$user=$dir/libuser.a")
    n=0
    for d in $definers; do
        ar rcs "$dir/libdef$n.a" "$objects/def_${d#*:}.o"
        args+=("${d%%:*}=$dir/libdef$n.a")
        n=$((n + 1))
    done
    if bash "$script" "${args[@]}" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    what="$user using probe::target ($kind) defined by [$definers]"
    if [ "$got" != "$expected" ]; then
        echo "$what: expected $expected, got $got" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [ "$got" = fail ] && ! grep -q "^$user (libuser.a) uses probe::target" "$work/out"; then
        echo "$what failed without naming the user and the symbol:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
done <<<"$cases"

# A use within the same library is no call upward, even when a library above
# defines the symbol too.
dir="$work/same"
mkdir -p "$dir"
ar rcs "$dir/libuser.a" "$objects/use_f.o" "$objects/def_f.o"
ar rcs "$dir/libabove.a" "$objects/def_w.o"
if ! bash "$script" "data=$dir/libuser.a" "app=$dir/libabove.a" >"$work/out" 2>&1; then
    echo "a use defined in its own library was refused:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
fi

# A missing or unreadable archive is an error, not a pass.
echo 'not an archive' >"$work/bad.a"
for archive in "$work/none.a" "$work/bad.a"; do
    if bash "$script" "data=$archive" >"$work/out" 2>&1; then
        echo "the archive $(basename "$archive") passed unread" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "all upward-call cases as expected"
exit "$failures"
