#!/usr/bin/env bash
# The layering check itself: each include of the table, put into a tree of
# its own, must pass or fail as the stack of folders says.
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
collection/model/a.cpp|collection/lists/b.h|fail
collection/lists/a.cpp|collection/model/b.h|pass
platform/dao/a.cpp|data/b.h|fail
images/a.cpp|collection/model/b.h|pass
data/a.cpp|tools/b.h|fail
bench/a.cpp|tools/b.h|pass
data/a.cpp|support/b.h|fail
tests/data/a.cpp|support/b.h|pass
tests/images/a.cpp|reports/b.h|fail
'
failures=0
while IFS='|' read -r file include expected; do
    [ -z "$file" ] && continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/tools/checks" "$tree/$(dirname "$file")"
    cp "$script" "$tree/tools/checks/layering.sh"
    printf '#include "%s"\n' "$include" >"$tree/$file"
    git -C "$tree" init -q
    git -C "$tree" add -A
    if bash "$tree/tools/checks/layering.sh" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "$file including $include: expected $expected, got $got" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [ "$got" = fail ] && ! grep -q "^$file:1: includes \"$include\"" "$work/out"; then
        echo "$file including $include failed without naming the line:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
done <<<"$cases"
[ "$failures" -eq 0 ] && echo "all layering cases as expected"
exit "$failures"
