#!/usr/bin/env bash
# Fails on an #include that goes up the stack of the program's folders:
#
#   res -> platform -> data -> display -> collection -> images -> reports
#       -> catalog
#       -> notes -> app -> bench
#
# A file may include headers of its own folder and of the folders below it.
# - display holds the printing and widget side of data (page interfaces,
#   record printers, widgets, the browser openers), right above it: no file
#   of data includes it, and the linker check refuses a call from data into it.
# - The subfolders of platform may include platform and res only; three of
#   them are a stack of their own: values -> jetsql -> dao (the value types,
#   the Jet SQL translator, the DAO objects).
# - The picture library sits under printing and reports, which sit under the
#   catalogue, which sits under note editing (it uses all three). STACK below
#   holds the order (lowest first; docs/architecture.md draws it too).
# - Inside collection the subfolders are a stack of their own:
#   columns -> model -> lists -> trees.
# - Inside data the rooms are a stack too (DATA_ROOMS below): values, then
#   session (guards, folders, settings, the reference tables, the run's
#   state), pictures, statements, work, file, context (the application
#   context over the open file), records, import. The includes that still
#   run back up are named in DATA_STILL_UP; any other fails. Run with
#   --data-upward to list every include that runs back up inside data/
#   (the named ones too) and their count.
# - tests/<folder> follows the folder it tests. tests/support, which every
#   test uses, sits with data. No program folder includes a test header.
# - tools/ (the starter and collection generators) builds on res and platform;
#   only tools, bench/ and the tests include it. bench/ sits on top.
# Both include forms are read: "x/y.h" and <x/y.h>. An angle include counts
# when its first folder is one of the program's (<notes/finddlg.h>), not a
# system header (<QString>, <sane/sane.h>); "../x/y.h" is taken from the
# including file's folder.
# The .cpp and .h files read are the tracked ones and the new ones git does
# not ignore (their working-tree text); outside a git checkout, every such
# file of the folders. The build runs this check before it compiles a folder
# library (cmake/Marrowdale.cmake), so an upward include fails the build too.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$src"

sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h'
    else
        find res platform data display collection images reports catalog notes app bench tools tests \
            \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null || true
    fi
}

# A tracked file deleted from the working tree is not read.
existing() {
    local f
    while IFS= read -r -d '' f; do
        if [ -f "$f" ]; then printf '%s\0' "$f"; fi
    done
}

# The program's folders, lowest first. tools/ is not in it: it sits on
# platform, beside the rest, and only tools, bench and the tests include it.
STACK="res platform data display collection images reports catalog notes app bench"
# The rooms of data, lowest first.
DATA_ROOMS="values session pictures statements work file context records import"
# Includes inside data that still run back up, each "file>header", waiting
# for their cut; the list only shrinks.
DATA_STILL_UP="
data/statements/catalogstatements.cpp>data/context/appcontext.h
data/statements/catalogstatements.cpp>data/context/dataservices.h
data/statements/catalogstatements.cpp>data/file/collectionfile.h
data/statements/catalogstatements.cpp>data/records/displayrecord.h
data/statements/notestatements.cpp>data/records/collectionitemsset.h
data/statements/services_db.cpp>data/file/specialcollections.h
data/statements/services_db.h>data/file/collectionfile.h
data/work/writeworker.cpp>data/file/collectionfile.h
"
count=0
if [ "${1:-}" = "--data-upward" ]; then count=1; fi

list="$(mktemp)"
trap 'rm -f "$list"' EXIT
sources | existing >"$list"
[ -s "$list" ] || exit 0

if ! xargs -0 awk -v stack="$STACK" -v rooms="$DATA_ROOMS" -v stillUp="$DATA_STILL_UP" -v count="$count" <"$list" '
function place(path,    n, parts, top, subdir) {
    # Sets R (rank), G (folder), S (rank inside collection), T (1 for a test
    # path); answers 0 for a path outside the checked folders.
    T = 0
    n = split(path, parts, "/")
    if (parts[1] == "tests") {
        T = 1
        if (parts[2] == "support") { R = 2; G = "data"; S = 0; return 1 }
        if (parts[2] == "tools") { R = 1.5; G = "tools"; S = 0; return 1 }
        path = substr(path, 7)
        n = split(path, parts, "/")
    }
    top = parts[1]
    subdir = n > 2 ? parts[2] : ""
    G = top; S = 0
    if (top == "tools") { R = 1.5; return 1 }
    R = rankOf[top]
    if (R == "") return 0
    if (top == "collection")
        S = subdir == "columns" ? 0 : subdir == "model" ? 1 : subdir == "lists" ? 2 : 3
    if (top == "platform")
        S = subdir == "values" ? 0 : subdir == "jetsql" ? 1 : subdir == "dao" ? 2 : -1
    if (top == "data")
        S = subdir in roomRank ? roomRank[subdir] : -1
    return 1
}
# Resolves "." and ".." in a path taken from the folder dir.
function resolved(dir, path,    n, parts, i, out, m, keep) {
    path = dir "/" path
    n = split(path, parts, "/")
    m = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (m > 0) m--; continue }
        keep[++m] = parts[i]
    }
    out = ""
    for (i = 1; i <= m; i++) out = out (i > 1 ? "/" : "") keep[i]
    return out
}
BEGIN {
    n = split(stack, names, " "); for (i = 1; i <= n; i++) rankOf[names[i]] = i - 1
    n = split(rooms, roomNames, " "); for (i = 1; i <= n; i++) roomRank[roomNames[i]] = i - 1
    n = split(stillUp, known, "\n"); for (i = 1; i <= n; i++) if (known[i] != "") isKnown[known[i]] = 1
}
FNR == 1 {
    checked = place(FILENAME); fr = R; fg = G; fs = S; ft = T
    fdir = FILENAME; sub(/\/[^\/]*$/, "", fdir); if (fdir == FILENAME) fdir = "."
}
checked && /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    opening = substr(line, 1, 1); closing = opening == "<" ? ">" : "\""
    line = substr(line, 2)
    sub(closing ".*$", "", line)
    target = line
    if (target ~ /^\.\.?\//) target = resolved(fdir, target)
    if (target ~ /^support\//) target = "tests/" target
    if (target !~ /\//) next                     # beside the file itself
    if (!place(target)) next                     # not one of the folders
    why = ""
    if (T && !ft) why = "a program folder includes a test header"
    else if (T && G == "data" && target ~ /^tests\/support\//) why = ""
    else if (G == "tools" && !T) {
        if (fg != "tools" && fg != "bench" && !ft) why = "only tools, bench and the tests include tools"
    } else if (R > fr) why = G " is above " fg
    else if (G == "collection" && fg == "collection" && S > fs) why = "collection/" (S == 1 ? "model" : S == 2 ? "lists" : "trees") " is above this collection subfolder"
    else if (G == "platform" && fg == "platform" && S >= 0 && fs >= 0 && S > fs) why = "platform/" (S == 1 ? "jetsql" : "dao") " is above this platform subfolder"
    else if (G == "data" && fg == "data" && !ft && S >= 0 && fs >= 0 && S > fs) {
        if (count) { printf "%s:%d: includes %s\n", FILENAME, FNR, target; upward++ }
        if (!((FILENAME ">" target) in isKnown)) why = "data/" roomNames[S + 1] " is above data/" roomNames[fs + 1]
    }
    if (why != "") {
        printf "%s:%d: includes %s%s%s: %s\n", FILENAME, FNR, opening, line, closing, why
        bad = 1
    }
}
END {
    if (count) printf "%d includes run back up inside data/\n", upward
    exit bad ? 1 : 0
}
'; then
    echo "An include goes up the stack of folders (see the top of $0)." >&2
    exit 1
fi
