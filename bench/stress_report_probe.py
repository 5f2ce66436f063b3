#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times `quimbly stress --history ... --report-pdf` against the same run with `--json`, each
as a whole process (start-up, the run, the report's pages and the PDF, exit), and prints the
medians and their ratio with the machine's load.

    bench/stress_report_probe.py [build/bin/quimbly] [--runs 21]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

args = [a for a in sys.argv[1:] if not a.startswith("--runs")]
runs = 21
for i, a in enumerate(sys.argv):
    if a == "--runs" and i + 1 < len(sys.argv):
        runs = int(sys.argv[i + 1])
        args = [x for x in args if x != sys.argv[i + 1]]
program = os.path.abspath(args[0] if args else "build/bin/quimbly")
plan = ["stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30",
        "--income", "Pension:18000:8:30"]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")

def median_seconds(extra):
    times = []
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([program] + plan + extra, cwd=folder, env=env, check=True,
                           stdout=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return statistics.median(times)

json = median_seconds(["--json"])
report = median_seconds(["--json", "--report-pdf", "plan.pdf"])
print(f"load average {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} on {os.cpu_count()} cores")
print(f"--json                  median {json * 1000:.1f} ms of {runs} runs")
print(f"--json --report-pdf     median {report * 1000:.1f} ms of {runs} runs")
print(f"ratio {report / json:.2f} (goal: at most 2)")
