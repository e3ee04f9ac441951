#!/usr/bin/env bash
# The layering check itself: each include of the table, put into a tree of
# its own, must pass or fail as the stack of folders says. An include in
# angle brackets is written as such; any other is written in quotes.
set -euo pipefail
script="${LAYERING_SCRIPT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/checks/layering.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# file | include | expected (pass/fail)
cases='
images/a.cpp|reports/b.h|fail
reports/a.cpp|images/b.h|pass
reports/a.cpp|catalog/b.h|fail
catalog/a.cpp|reports/b.h|pass
catalog/a.cpp|notes/b.h|fail
notes/a.cpp|catalog/b.h|pass
notes/a.cpp|app/b.h|fail
data/a.cpp|collection/model/b.h|fail
data/a.cpp|display/b.h|fail
display/a.cpp|data/b.h|pass
display/a.cpp|collection/model/b.h|fail
collection/model/a.cpp|display/b.h|pass
tests/data/a.cpp|<display/b.h>|fail
collection/model/a.cpp|collection/lists/b.h|fail
collection/lists/a.cpp|collection/model/b.h|pass
platform/dao/a.cpp|data/b.h|fail
platform/values/a.cpp|platform/dao/b.h|fail
platform/values/a.cpp|platform/jetsql/b.h|fail
platform/jetsql/a.cpp|platform/dao/b.h|fail
platform/jetsql/a.cpp|platform/values/b.h|pass
platform/dao/a.cpp|platform/jetsql/b.h|pass
platform/core/a.cpp|platform/dao/b.h|pass
images/a.cpp|collection/model/b.h|pass
data/a.cpp|tools/b.h|fail
bench/a.cpp|tools/b.h|pass
data/a.cpp|support/b.h|fail
tests/data/a.cpp|support/b.h|pass
tests/images/a.cpp|reports/b.h|fail
data/a.cpp|<notes/finddlg.h>|fail
images/a.cpp|<reports/b.h>|fail
collection/model/a.cpp|<collection/lists/b.h>|fail
platform/dao/a.cpp|<data/b.h>|fail
platform/values/a.cpp|<platform/dao/b.h>|fail
data/a.cpp|<tools/b.h>|fail
data/a.cpp|<support/b.h>|fail
notes/a.cpp|<data/b.h>|pass
collection/lists/a.cpp|<collection/model/b.h>|pass
tests/data/a.cpp|<support/b.h>|pass
data/a.cpp|<QString>|pass
data/a.cpp|<sqlite3.h>|pass
images/a.cpp|<sane/sane.h>|pass
data/a.cpp|../notes/b.h|fail
collection/model/a.cpp|../lists/b.h|fail
platform/jetsql/a.cpp|../dao/b.h|fail
notes/a.cpp|../data/b.h|pass
data/values/a.cpp|data/session/b.h|fail
data/session/a.cpp|data/values/b.h|pass
data/session/a.cpp|data/context/b.h|fail
data/context/a.cpp|data/session/b.h|pass
data/statements/a.cpp|data/context/b.h|fail
data/pictures/a.cpp|data/statements/b.h|fail
data/file/a.cpp|data/records/b.h|fail
data/file/a.cpp|data/import/b.h|fail
data/file/a.cpp|<data/import/b.h>|fail
data/file/a.cpp|../import/b.h|fail
data/records/a.cpp|data/context/b.h|pass
data/import/a.cpp|data/records/b.h|pass
tests/data/a.cpp|data/import/b.h|pass
data/work/writeworker.cpp|data/file/collectionfile.h|pass
data/session/guarded.cpp|data/file/collectionfile.h|fail
data/session/folders.cpp|data/file/collectionfile.h|fail
'
failures=0
while IFS='|' read -r file include expected; do
    [ -z "$file" ] && continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/tools/checks" "$tree/$(dirname "$file")"
    cp "$script" "$tree/tools/checks/layering.sh"
    case "$include" in
    "<"*) written="$include" ;;
    *) written="\"$include\"" ;;
    esac
    printf '#include %s\n' "$written" >"$tree/$file"
    git -C "$tree" init -q
    git -C "$tree" add -A
    if bash "$tree/tools/checks/layering.sh" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "$file including $include: expected $expected, got $got" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [ "$got" = fail ] && ! grep -F -- "$file:1: includes $written: " "$work/out" | grep -q "^$file:1: "; then
        echo "$file including $include failed without naming the line:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
done <<<"$cases"

# A new file git has not been told of yet is read too: the build runs the
# check before the file is ever added.
tree="$work/tree"
rm -rf "$tree"
mkdir -p "$tree/tools/checks" "$tree/data"
cp "$script" "$tree/tools/checks/layering.sh"
git -C "$tree" init -q
git -C "$tree" add -A
printf '#include <notes/b.h>\n' >"$tree/data/new.cpp"
if bash "$tree/tools/checks/layering.sh" >"$work/out" 2>&1 || ! grep -qF "data/new.cpp:1: includes <notes/b.h>" "$work/out"; then
    echo "an untracked data/new.cpp including <notes/b.h> was not caught:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
fi
# --data-upward lists the includes that run back up inside data, the named
# ones too, and counts them; it fails only on the others.
rm -rf "$tree"
mkdir -p "$tree/tools/checks" "$tree/data/work" "$tree/data/values"
cp "$script" "$tree/tools/checks/layering.sh"
printf '#include "data/file/collectionfile.h"\n' >"$tree/data/work/writeworker.cpp"
printf '#include "data/session/b.h"\n' >"$tree/data/values/a.cpp"
git -C "$tree" init -q
git -C "$tree" add -A
if bash "$tree/tools/checks/layering.sh" --data-upward >"$work/out" 2>&1 ||
    ! grep -qx "data/work/writeworker.cpp:1: includes data/file/collectionfile.h" "$work/out" ||
    ! grep -qx "2 includes run back up inside data/" "$work/out"; then
    echo "--data-upward did not list and count both includes, or passed:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all layering cases as expected"
exit "$failures"
