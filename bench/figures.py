#!/usr/bin/python3
"""The figures table of scripts/bench.sh: one Markdown row per case a benchmark prints, ours and
its reference of the same run side by side.

    figures.py add NAME RESULT.json   rows of a Google Benchmark program's medians
    figures.py table "MACHINE LINE"   the table of every row added so far, on stdout

Rows collect in the file named by VELK_FIGURES (bench.sh sets it); the numpy drivers add theirs
through benchmark_json.figure. A program's benchmarks that time a reference are paired with ours
by PAIRS; every other case gets a row of its own, so no printed case is left out.
"""

import json
import os
import re
import sys

import benchmark_json

# program: [(our benchmark, its reference, what the reference is)]. Names without "BM_"; a
# reference goes with our cases of the same leading arguments, one without with each case.
PAIRS = {
    "seg2_read": [("ReadSeg2File", "PlainRead", "plain read()"),
                  ("ReadSeg2FromMemory", "PlainRead", "plain read()")],
    "batch_bandpass": [("BatchKernel", "PerTraceReference", "one transform per trace")],
    "align": [("AlignByCorrelation/fft", "AlignByCorrelation/direct", "direct")],
    "agc": [("InstantaneousAgc", "ReferenceNthElement", "median afresh"),
            ("InstantaneousAgc", "ReferenceRepeatedMaximum", "repeated maximum")],
    "correlation": [("TimeDomainCorrelation", "TimeDomainCorrelationDirect", "direct"),
                    ("TimeDomainConvolution", "TimeDomainConvolutionDirect", "direct"),
                    ("AutoShiftByCorrelation", "AutoShiftByCorrelationDirect", "direct")],
    "velocity_filters": [("MedianAcrossTraces", "MedianAcrossTracesRepeatedMaximum", "repeated maximum"),
                         ("Dft2dSeparable", "Dft2dDirect", "direct 2-D DFT")],
    "auto_pick": [("AutoPick", "Reference", "plain picker")],
    "raytrace": [("TraceTravelTimes", "Reference", "plain transcription")],
    "modelling": [("FdStepOrder2", "ReferenceStencil", "five-point stencil"),
                  ("Kirchhoff", "KirchhoffDirect", "direct"),
                  ("FifteenDegree", "FifteenDegreePlain", "plain loops")],
    "cmp_dispersion": [("CmpDispersionKeptSpectra", "CmpDispersionEveryPairAnew", "every pair anew")],
    "archive": [("Archiver", "CopyFileAndFsync", "copy_file + fsync")],
    "record_draw": [("RecordToBitmap", "RecordEveryPointDc", "every point through the device"),
                    ("RecordShadedToBitmap", "RecordShadedEveryPointDc", "every point through the device")],
    "contour_draw": [("ContourFlatToBitmap", "ContourFlatToolkit", "cells through the device"),
                     ("ContourBandsToBitmap", "ContourBandsToolkit", "cells through the device")],
    "nordalis_draw": [("ViewerPaint", "StackedStretch", "stretched at every paint")],
}


def medians(path):
    """[(function, arguments, seconds)] of the median aggregates, in the order printed."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    found = []
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"^BM_", "", b.get("run_name", b["name"]))
        name = re.sub(r"/(real_time|min_time:[^/]*|iterations:\d+|repeats:\d+)", "", name)
        parts = name.split("/")
        # Arguments are the trailing numeric parts; the rest names the benchmark.
        split = len(parts)
        while split > 1 and re.fullmatch(r"-?\d+", parts[split - 1]):
            split -= 1
        function, arguments = "/".join(parts[:split]), "/".join(parts[split:])
        seconds = b["real_time"] * benchmark_json.UNIT[b["time_unit"]]
        if b.get("run_type") == "aggregate" or not any(f == function and a == arguments for f, a, _ in found):
            found = [x for x in found if not (x[0] == function and x[1] == arguments)]
            found.append((function, arguments, seconds))
    return found


def matches(reference, ours):
    """Whether a reference case's arguments go with our case's: the same, none (one reference for
    every case), or the leading ones (ours adds, say, a thread count)."""
    return reference in (ours, "") or ours.startswith(reference + "/")


def add(name, path):
    if not os.path.exists(path):
        print(f"{name}: no results in {path}")
        return 1
    cases = medians(path)
    pairs = PAIRS.get(name, [])
    references = {ref for _, ref, _ in pairs}
    for function, arguments, seconds in cases:
        if function in references and not any(function == ours for ours, _, _ in pairs):
            continue  # shown beside our case
        beside = []
        for ours, ref, label in pairs:
            if ours != function:
                continue
            for f, a, s in cases:
                if f == ref and matches(a, arguments):
                    beside.append(f"{label} {benchmark_json.duration(s)}")
        case = f"{function} {arguments}".strip()
        benchmark_json.figure(name, case, seconds, "; ".join(beside) or "-")
    # A reference none of our cases had its arguments for keeps a row of its own.
    for function, arguments, seconds in cases:
        if function in references:
            paired = any(f == ours and matches(arguments, a)
                         for ours, ref, _ in pairs if ref == function for f, a, _ in cases)
            if not paired:
                benchmark_json.figure(name, f"{function} {arguments}".strip(), float("nan"),
                                      f"{function} {benchmark_json.duration(seconds)}")


def table(machine):
    print(machine)
    print()
    print("| benchmark | case | ours | reference |")
    print("|---|---|---|---|")
    path = os.environ.get("VELK_FIGURES", "")
    if not path or not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        for line in f:
            row = json.loads(line)
            print(f"| `{row['benchmark']}` | {row['case']} | {benchmark_json.duration(row['ours'])} | {row['reference']} |")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "add":
        return add(sys.argv[2], sys.argv[3]) or 0
    if len(sys.argv) == 3 and sys.argv[1] == "table":
        table(sys.argv[2])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
