"""Runs one of our benchmark programs and gives its results, for the numpy drivers beside it;
notes the figures that scripts/bench.sh puts in its table."""

import json
import os
import subprocess
import tempfile

UNIT = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}


def duration(seconds):
    """A time with three significant digits in a unit that suits it; "-" for NaN (not measured)."""
    if seconds != seconds:
        return "-"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale or unit == "ns":
            value = seconds / scale
            return f"{value:.3g} {unit}" if value < 1000 else f"{value:.0f} {unit}"
    return "-"


def run(program, *arguments):
    """The program's benchmarks as (name, seconds, record): name as Google Benchmark reports it,
    seconds the real time of one iteration, record the benchmark's whole JSON entry."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "report.json")
        subprocess.run([program, *arguments, f"--benchmark_out={out}", "--benchmark_out_format=json"],
                       check=True, capture_output=True, text=True)
        with open(out, encoding="utf-8") as f:
            report = json.load(f)
    return [(b["name"], b["real_time"] * UNIT[b["time_unit"]], b) for b in report["benchmarks"]]


def figure(benchmark, case, ours, reference):
    """One row of bench.sh's figures table: our time in seconds (NaN: none) and the reference as
    text ("numpy 1.2 ms"). Noted only when bench.sh runs the driver (VELK_FIGURES names the file
    the rows collect in)."""
    path = os.environ.get("VELK_FIGURES")
    if not path:
        return
    with open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps({"benchmark": benchmark, "case": case, "ours": ours, "reference": reference}) + "\n")
