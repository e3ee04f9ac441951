#!/usr/bin/env bash
# Fails on an #include that goes up the stack of the program's folders:
#
#   res -> platform -> data -> collection -> images -> reports -> catalog
#       -> notes -> app -> bench
#
# A file may include headers of its own folder and of the folders below it.
# - The subfolders of platform may include platform and res only.
# - The picture library sits under printing and reports, which sit under the
#   catalogue, which sits under note editing (it uses all three). STACK below
#   holds the order (lowest first; docs/architecture.md draws it too).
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

# The program's folders, lowest first. tools/ is not in it: it sits on
# platform, beside the rest, and only tools, bench and the tests include it.
STACK="res platform data collection images reports catalog notes app bench"

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 awk -v stack="$STACK" '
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
    return 1
}
BEGIN { n = split(stack, names, " "); for (i = 1; i <= n; i++) rankOf[names[i]] = i - 1 }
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
    else if (G == "collection" && fg == "collection" && S > fs) why = "collection/" (S == 1 ? "model" : S == 2 ? "lists" : "trees") " is above this collection subfolder"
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
