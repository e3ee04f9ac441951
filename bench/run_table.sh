#!/usr/bin/env bash
# run_table.sh FOLDER [N ...]
#
# Runs the benchmarks of the speed targets three times each on generated
# collection files of N notes (10,000, 100,000 and 1,000,000 by default) and
# prints a markdown table per size: each target's figure as the median of the
# runs with their spread (min - max), the reference, the ratio and whether the
# target is met. The files are made once, by mkcollection, as FOLDER/notes-N.mdb
# and kept there for later runs; each bench's output is kept beside them
# (FOLDER/out/<bench>-<N>-<run>.txt).
#
# The figures are read from the lines the benches print: a line that names a
# figure, then "<figure> <unit> <reference> <unit> <ratio>x" and perhaps
# "met" / "NOT met" / "(target ...: met)", is a row, keyed by its name; Find's
# and the report drivers' own lines are read by their words. Each report
# output (PDF, HTML, .xlsx, PNG) at each size has rows of its own: its whole
# time, its file size and each of its stalls. A bench that fails or lacks a
# row leaves the row out.
#
# Environment: BENCH_DISPLAY (an X display of 1920 x 1080, e.g. :57 of
# "Xvfb :57 -screen 0 1920x1080x24": bench_window's starts then paint on a
# mapped window; unset: offscreen), BUILD (the build folder, default build/
# beside bench/), BENCHES (the benches to run, by name, separated by spaces;
# default all six), RUNS
# (3), TABLE_ONLY=1 (print the tables from the outputs already in FOLDER/out,
# running nothing), SLOW_RUNS (runs of the two slow benches at 1,000,000 notes
# or more, RUNS unless set: bench_report_drivers prints the list twice over,
# for a tenth and for all the notes, some seven minutes a run; bench_find
# scans all the notes some eight times, one to two minutes on a quiet
# machine, nine under a load of 30; 1 gives a quicker table whose rows of
# those two are single runs).
#
# The load averages of /proc/loadavg when each size's runs start and end are
# kept in FOLDER/out/load-N.txt and printed above that size's table.
#
# Run time, 8 cores: about 1.5 minutes at 10,000 notes and 3 at 100,000 on a
# machine loaded by other builds; at 1,000,000 some 32 minutes on a quiet one
# (bench_window 3 x 25 s, bench_find 3 x 2 min, bench_viewby 3 x 30 s,
# bench_values 3 x 25 s, bench_import 3 x 20 s, bench_report_drivers 3 x 7
# min; 14 minutes with SLOW_RUNS=1), twice that under a load of 30.
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 FOLDER [N ...]" >&2
    exit 2
fi
folder=$1
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD:-$here/../build}
runs=${RUNS:-3}
slowRuns=${SLOW_RUNS:-$runs}
read -r -a benches <<<"${BENCHES:-bench_window bench_find bench_viewby bench_values bench_report_drivers bench_import}"

mkdir -p "$folder/out" || exit 1
folder=$(cd "$folder" && pwd)
for tool in tools/mkcollection $(printf 'bench/%s ' "${benches[@]}"); do
    if [ ! -x "$build/$tool" ]; then
        echo "missing $build/$tool: build it first" >&2
        exit 1
    fi
done

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The benches on a generated file copy FOLDER/notes-N.mdb instead of
# generating it again.
export MARROWDALE_BENCH_FILES=$folder
started=$(date +%s)
echo "load before: $(uptime)" >&2

# The load averages (1, 5 and 15 minutes) of /proc/loadavg.
loadavg() {
    cut -d' ' -f1-3 /proc/loadavg
}

for n in "${sizes[@]}"; do
    [ "${TABLE_ONLY:-0}" = 1 ] && break
    file=$folder/notes-$n.mdb
    if [ ! -f "$file" ]; then
        "$build/tools/mkcollection" --notes "$n" "$file" >&2 || exit 1
    fi
    # The load beside each size's table: when its runs start and when they end.
    sizeStarted=$(date +%s)
    echo "start $(loadavg)" >"$folder/out/load-$n.txt"
    for bench in "${benches[@]}"; do
        count=$runs
        if { [ "$bench" = bench_report_drivers ] || [ "$bench" = bench_find ]; } && [ "$n" -ge 1000000 ]; then
            count=$slowRuns
        fi
        rm -f "$folder/out/$bench-$n-"*.txt "$folder/out/$bench-$n-"*.txt.err
        for ((run = 1; run <= count; run++)); do
            out=$folder/out/$bench-$n-$run.txt
            echo "$bench, $n notes, run $run of $count" >&2
            case $bench in
            bench_window)
                args=(--notes "$n" --keep "$folder")
                [ -n "${BENCH_DISPLAY:-}" ] && args+=(--display "$BENCH_DISPLAY")
                ;;
            *) args=(--notes "$n") ;;
            esac
            if ! "$build/bench/$bench" "${args[@]}" >"$out" 2>"$out.err"; then
                echo "  $bench failed (exit $?): see $out.err" >&2
            fi
        done
    done
    echo "end $(loadavg)" >>"$folder/out/load-$n.txt"
    echo "seconds $(($(date +%s) - sizeStarted))" >>"$folder/out/load-$n.txt"
    echo "benches ${benches[*]}" >>"$folder/out/load-$n.txt"
done

echo "load after: $(uptime); $(($(date +%s) - started)) s" >&2

python3 - "$folder/out" "${sizes[@]}" <<'PYTHON'
import os
import re
import statistics
import sys

outdir = sys.argv[1]
sizes = sys.argv[2:]
benches = ["bench_window", "bench_find", "bench_viewby", "bench_values", "bench_report_drivers", "bench_import"]

NUM = r"(-?[0-9]+(?:\.[0-9]+)?)"
# "<name>  <figure> <unit>  <reference> <unit>  <ratio>x  <rest>"
GENERIC = re.compile(r"^\s*(?P<key>\S.*?)\s+" + NUM + r"\s+(?P<unit>[a-zA-Z/%]+)\s+" + NUM +
                     r"\s+[a-zA-Z/%]+\s+" + NUM + r"x\b(?P<rest>.*)$")
# "<text> <rows> <first ms>|- <last ms> <stall ms> <bare rows> <bare ms> <ratio>", then
# "whole search <r>x ... met|not met; longest stall <r>x of 200 ms met; first rows <r>x of 300 ms met"
FIND = re.compile(r"^(?P<text>\S+)\s+(?P<rows>\d+)\s+(?P<first>[0-9.]+|-)\s+(?P<last>[0-9.]+)\s+(?P<stall>[0-9.]+)\s+"
                  r"\d+\s+(?P<bare>[0-9.]+)\s+(?P<ratio>[0-9.]+)$")
FIND_STATUS = re.compile(r"^whole search [0-9.]+x the bare scan \(<= [0-9.]+x\) (?P<last>met|not met)"
                         r"(?:; longest stall [0-9.]+x of (?P<stalllimit>[0-9.]+) ms (?P<stall>met|not met))?"
                         r"(?:; first rows [0-9.]+x of (?P<firstlimit>[0-9.]+) ms (?P<first>met|not met))?")
# "<step>  stall <ms> ms  progress window up|no  met|not met (<= <limit> ms)"
STALL = re.compile(r"^\s*(?P<key>\S.*?)\s+stall\s+" + NUM + r" ms\s+progress window (?P<box>up|no)\s+"
                   r"(?P<status>met|not met) \(<= " + NUM + r" ms\)")
# "<step>: <ms> ms (met|not met)", the import's stall lines
STALL_STEP = re.compile(r"^(?P<key>import on the window's thread, events between the steps|"
                        r"the import command \(worker thread\)): (?P<ms>[0-9.]+) ms \((?P<status>met|not met)\)")
# One line per report output and size: "report <output> at <n> notes: <s> s whole, <b> bytes; longest
# stall <ms> ms (met); rows <ms> ms (met) | -; writing the file <ms> ms (met); ..."
REPORT_OUTPUT = re.compile(r"^report (?P<out>.+?) at (?P<n>\d+) notes: (?P<s>[0-9.]+) s whole, (?P<bytes>\d+) bytes; "
                           r"longest stall (?P<stall>[0-9.]+) ms \((?P<stallst>met|not met)\); "
                           r"rows (?:-|(?P<rows>[0-9.]+) ms \((?P<rowsst>met|not met)\)); "
                           r"writing the file (?P<file>[0-9.]+) ms \((?P<filest>met|not met)\)")
# The PDF against a bare list of the same rows on as many pages: their
# times and the ratio of the times.
REPORT = re.compile(r"^report: \d+ pages in (?P<seconds>[0-9.]+) s, [0-9.]+ pages/s")
PLAIN = re.compile(r"^bare list of the same rows on as many pages.*?: \d+ pages in (?P<seconds>[0-9.]+) s")
REPORT_RATIO = re.compile(r"^time ratio report/bare list[^:]*: (?P<ratio>[0-9.]+)")
# "<name>  <figure> bytes (target <limit>: met ...)"
BYTES = re.compile(r"^\s*(?P<key>\S.*?)\s+" + NUM + r" bytes \(target " + NUM + r": (?P<status>[a-zA-Z ]+)")
GROWTH = re.compile(r"^the report's peak grows by .*\((?P<bytes>-?[0-9.]+) bytes a note")


def status_of(rest):
    rest = rest.lower()
    if "not met" in rest or "missed" in rest:
        return "not met"
    if re.search(r"\bmet\b", rest):
        return "met"
    return ""


def rows_of(text, bench):
    """(key, figure, unit, reference, ratio, status) of each row the output holds."""
    rows = []
    report = {}
    find = None
    for line in text.splitlines():
        m = FIND.match(line.strip()) if bench == "bench_find" else None
        if m:
            find = m
            continue
        m = FIND_STATUS.match(line.strip()) if bench == "bench_find" and find else None
        if m:
            t = find.group("text")
            if find.group("first") != "-" and m.group("firstlimit"):
                limit = float(m.group("firstlimit"))
                rows.append((f'Find "{t}": first results / {m.group("firstlimit")} ms', float(find.group("first")),
                             "ms", limit, float(find.group("first")) / limit, m.group("first")))
            rows.append((f'Find "{t}": whole search / bare search, same statement shape', float(find.group("last")), "ms",
                         float(find.group("bare")), float(find.group("ratio")), m.group("last")))
            if m.group("stalllimit"):
                limit = float(m.group("stalllimit"))
                rows.append((f'Find "{t}": longest stall / {m.group("stalllimit")} ms', float(find.group("stall")),
                             "ms", limit, float(find.group("stall")) / limit, m.group("stall")))
            find = None
            continue
        m = REPORT_OUTPUT.match(line.strip()) if bench == "bench_report_drivers" else None
        if m:
            name = f"BankNoteList {m.group('out')} at {int(m.group('n')):,} notes"
            rows.append((f"{name}: whole time", float(m.group("s")), "s", 0, 0, ""))
            rows.append((f"{name}: file size", int(m.group("bytes")) / 1e6, "MB", 0, 0, ""))
            rows.append((f"{name}: longest stall / 200 ms", float(m.group("stall")), "ms", 200.0,
                         float(m.group("stall")) / 200.0, m.group("stallst")))
            if m.group("rows"):
                rows.append((f"{name}: stall gathering and printing the rows / 200 ms", float(m.group("rows")), "ms",
                             200.0, float(m.group("rows")) / 200.0, m.group("rowsst")))
            rows.append((f"{name}: stall writing the file / 200 ms", float(m.group("file")), "ms", 200.0,
                         float(m.group("file")) / 200.0, m.group("filest")))
            continue
        m = STALL.match(line)
        if m:
            key = re.sub(r"\s+", " ", m.group("key")).strip()
            limit = float(m.group(5))
            rows.append((f"{key}: longest stall / {m.group(5)} ms (progress window {m.group('box')})",
                         float(m.group(2)), "ms", limit, float(m.group(2)) / limit, m.group("status")))
            continue
        found = False
        for part in line.strip().split("; "):
            m = STALL_STEP.match(part.strip())
            if m:
                found = True
                rows.append((f"{m.group('key')}: longest stall / 200 ms", float(m.group("ms")), "ms", 200.0,
                             float(m.group("ms")) / 200.0, m.group("status")))
        if found:
            continue
        m = BYTES.match(line)
        if m:
            figure, limit = float(m.group(2)), float(m.group(3))
            rows.append((m.group("key").strip(), figure, "B", limit, figure / limit if limit else 0,
                         status_of(m.group("status"))))
            continue
        m = GENERIC.match(line)
        if m:
            key = re.sub(r"\s+", " ", m.group("key")).strip()
            rows.append((key, float(m.group(2)), m.group("unit"), float(m.group(4)), float(m.group(5)),
                         status_of(m.group("rest"))))
            continue
        for name, pattern in (("report", REPORT), ("plain", PLAIN), ("ratio", REPORT_RATIO), ("growth", GROWTH)):
            m = pattern.match(line.strip())
            if m:
                report[name] = float(m.group(1))
    if "report" in report and "plain" in report:
        ratio = report.get("ratio", report["report"] / report["plain"] if report["plain"] else 0)
        rows.append(("BankNoteList PDF: time / bare list of the same rows and pages (time ratio)", report["report"],
                     "s", report["plain"], ratio, ""))
    if "growth" in report:
        rows.append(("BankNoteList report: peak growth per note (flat is 0)", report["growth"], "B", 0, 0, ""))
    return rows


def fmt(v):
    if v == 0:
        return "0"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}"


def load_line(n):
    """The load averages beside a size's table, as its runs left them."""
    try:
        with open(os.path.join(outdir, f"load-{n}.txt"), encoding="utf-8") as fh:
            fields = dict(line.strip().split(" ", 1) for line in fh if " " in line.strip())
    except OSError:
        return "load average: not recorded"
    start = fields.get("start", "?")
    end = fields.get("end", "(runs not ended)")
    took = f", {fields['seconds']} s" if "seconds" in fields else ""
    return f"load average (1, 5, 15 min) at the start: {start}; at the end: {end}{took}"


for n in sizes:
    print(f"\n### {int(n):,} notes\n")
    print(load_line(n) + "\n")
    print("| bench | target | figure (median) | spread (min - max) | reference | ratio | target |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for bench in benches:
        runs = sorted(f for f in os.listdir(outdir) if re.fullmatch(rf"{bench}-{n}-\d+\.txt", f))
        table = {}
        order = []
        for f in runs:
            with open(os.path.join(outdir, f), encoding="utf-8", errors="replace") as fh:
                for key, figure, unit, ref, ratio, status in rows_of(fh.read(), bench):
                    if key not in table:
                        table[key] = []
                        order.append(key)
                    table[key].append((figure, unit, ref, ratio, status))
        if not runs:
            # Not run at this size (BENCHES left it out).
            continue
        if not order:
            print(f"| {bench} | (no rows: the bench failed or printed none) | | | | | |")
            continue
        for key in order:
            got = table[key]
            figures = [g[0] for g in got]
            unit = got[0][1]
            ref = statistics.median(g[2] for g in got)
            ratio = statistics.median(g[3] for g in got)
            statuses = [g[4] for g in got if g[4]]
            met = statuses.count("met")
            if not statuses:
                verdict = "-"
            elif met == len(statuses):
                verdict = "met"
            elif met == 0:
                verdict = "not met"
            else:
                verdict = f"met in {met} of {len(statuses)}"
            spread = f"{fmt(min(figures))} - {fmt(max(figures))}" if len(figures) > 1 else "(1 run)"
            shownRef = f"{fmt(ref)} {unit}" if ref else "-"
            shownRatio = f"{fmt(ratio)}x" if ratio else "-"
            print(f"| {bench} | {key.replace('|', '/')} | {fmt(statistics.median(figures))} {unit} | {spread} | "
                  f"{shownRef} | {shownRatio} | {verdict} |")
PYTHON
