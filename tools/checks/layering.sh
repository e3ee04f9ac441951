#!/usr/bin/env bash
# Fails on an #include that goes up the stack of the program's folders:
#
#   res -> platform -> data -> collection -> (catalog, notes, images, reports) -> app
#
# A file may include headers of its own folder and of the folders below it.
# - The subfolders of platform may include platform and res only.
# - The four middle folders (catalog, notes, images, reports) stack in the
#   order MIDDLE_ORDER below gives (lowest first; docs/architecture.md too).
# - Inside collection the subfolders are a stack of their own:
#   columns -> model -> lists -> trees.
# - tests/<folder> follows the folder it tests. tests/support, which every
#   test uses, sits with data. No program folder includes a test header.
# - tools/ (the starter and collection generators) builds on res and platform;
#   only tools, bench/ and the tests include it. bench/ sits on top.
# Only tracked .cpp and .h files are read (their working-tree text).
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$src"

# The middle folders in the order they may build on each other (lowest first):
# the picture library, then printing and reports, then the catalogue, then
# note editing, which uses all three.
MIDDLE_ORDER="images reports catalog notes"

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 awk -v middleOrder="$MIDDLE_ORDER" '
function place(path,    n, parts, top, subdir) {
    # Sets R (rank), G (peer group), S (rank inside collection), T (1 for a
    # test path); answers 0 for a path outside the checked folders.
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
    if (top == "res") R = 0
    else if (top == "platform") R = 1
    else if (top == "tools") R = 1.5
    else if (top == "data") R = 2
    else if (top == "collection") {
        R = 3
        S = subdir == "columns" ? 0 : subdir == "model" ? 1 : subdir == "lists" ? 2 : 3
    } else if (top == "catalog" || top == "notes" || top == "images" || top == "reports") {
        R = 4
        S = index(" " middleOrder " ", " " top " ")
    } else if (top == "app") R = 5
    else if (top == "bench") R = 6
    else return 0
    return 1
}
FNR == 1 { checked = place(FILENAME); fr = R; fg = G; fs = S; ft = T }
checked && /^[ \t]*#[ \t]*include[ \t]*"/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", line)
    sub(/".*$/, "", line)
    target = line
    if (target ~ /^support\//) target = "tests/" target
    if (target !~ /\//) next                     # beside the file itself
    if (!place(target)) next                     # not one of the folders
    why = ""
    if (T && !ft) why = "a program folder includes a test header"
    else if (T && G == "data" && target ~ /^tests\/support\//) why = ""
    else if (G == "tools" && !T) {
        if (fg != "tools" && fg != "bench" && !ft) why = "only tools, bench and the tests include tools"
    } else if (R > fr) why = G " is above " fg
    else if (R == 4 && fr == 4 && G != fg && (S == 0 || fs == 0 || S > fs))
        why = G " and " fg " are peers"
    else if (R == 3 && fr == 3 && S > fs) why = "collection/" (S == 1 ? "model" : S == 2 ? "lists" : "trees") " is above this collection subfolder"
    if (why != "") {
        printf "%s:%d: includes \"%s\": %s\n", FILENAME, FNR, line, why
        bad = 1
    }
}
END { exit bad ? 1 : 0 }
'; then
    echo "An include goes up the stack of folders (see the top of $0)." >&2
    exit 1
fi
