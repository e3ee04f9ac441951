#!/usr/bin/env bash
# The bare-id check itself: each line of the table, put into a file of a
# tree of its own, must pass or fail as expected.
set -euo pipefail
script="${BARE_IDS_SCRIPT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/checks/bare-ids.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# file | line | expected (pass/fail)
cases='
data/a.cpp|    setWindowTitle(LoadString(149));|fail
data/a.cpp|    setWindowTitle(LoadString( 149));|fail
data/a.cpp|    LoadString(text, 141);|fail
data/a.cpp|    AfxMessageBox(151, MB_OK);|fail
data/a.cpp|    AfxFormatString1(message, 136, name);|fail
data/a.cpp|    AfxFormatString2(status, 892, a, b);|fail
data/a.cpp|    m_pViews->UpdateAllViews(7);|fail
data/a.cpp|    pDoc->UpdateAllViews(nullptr, 2);|fail
data/a.cpp|    pDoc->UpdateAllViews(nullptr, 1, CHintObject(pSet));|fail
app/a.h|    QString t = LoadString(133);|fail
platform/ui/a.cpp|    return AfxMessageBox(22);|fail
catalog/a.cpp|    setWindowTitle(LoadString(str::kTypesManager));|pass
catalog/a.cpp|    LoadString(text, str::kClose);|pass
catalog/a.cpp|    AfxMessageBox(str::kCollectionExists, MB_OK);|pass
catalog/a.cpp|    AfxMessageBox(QStringLiteral("Enter 3 digits"), MB_OK);|pass
catalog/a.cpp|    AfxFormatString1(message, str::kDeleteQuestion, QString::number(3));|pass
catalog/a.cpp|    pDoc->UpdateAllViews(nullptr, kHintClear);|pass
catalog/a.cpp|    UpdateAllViews(kHintTrashEmptied);|pass
catalog/a.cpp|    ShowMessage(QStringLiteral("LoadString(%1) failed").arg(id));|pass
catalog/a.cpp|    // LoadString(149) names the manager|pass
tests/data/a.cpp|    EXPECT_EQ(LoadString(149), expected);|pass
'
failures=0
while IFS='|' read -r file line expected; do
    [ -z "$file" ] && continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/$file"
    if bash "$script" "$tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "$file with \"$line\": expected $expected, got $got" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [ "$got" = fail ] && ! grep -qF "$file:1:" "$work/out"; then
        echo "$file with \"$line\" failed without naming the line:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
done <<<"$cases"

[ "$failures" -eq 0 ]
