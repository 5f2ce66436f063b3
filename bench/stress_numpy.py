#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The stress test's lognormal model, 100,000 paths of 40 years, in vectorised numpy.

The same model as the program's (withdrawal at the start of each year, lognormal growth with
mean 1 + R/100 and standard deviation sigma/100, the five balance percentiles of every year,
years lasted, and the largest withdrawal per path from a_N = A*P - W*Q), timed the way
Google Benchmark times the program's run: the median of repeated whole runs. numpy draws its
own random numbers; only the amount of work is compared, not the figures.

    bench/stress_numpy.py [paths] [years] [repetitions]
"""
import sys
import time

import numpy as np


def run(paths, years, A=1000000.0, W=45000.0, R=6.0, I=3.0, sigma=12.0, target=90.0, seed=1):
    rng = np.random.default_rng(seed)
    r = 1 + R / 100
    i = 1 + I / 100
    s2 = np.log1p((sigma / 100) ** 2 / r**2)
    mu = np.log(r) - s2 / 2
    balance = np.full(paths, A)
    growth = np.ones(paths)
    owed = np.ones(paths)
    lasted = np.zeros(paths, dtype=np.int32)
    bands = np.empty((years + 1, 5))
    bands[0] = A
    w = W
    c = 1.0
    for k in range(1, years + 1):
        g = np.exp(mu + np.sqrt(s2) * rng.standard_normal(paths))
        a = balance - w
        a[np.abs(a) < 0.001] = 0
        lasted += (a >= 0) & (lasted == k - 1)
        balance = a * g
        balance[np.abs(balance) < 0.001] = 0
        bands[k] = np.percentile(balance, [10, 25, 50, 75, 90], method="inverted_cdf")
        w *= i
        c *= i
        if k < years:
            growth *= g
            owed = owed * g + c
    largest = A * growth / owed
    safe = np.percentile(largest, 100 - target, method="inverted_cdf")
    success = np.count_nonzero(lasted == years) / paths
    years_at = np.percentile(lasted, [10, 50, 90], method="inverted_cdf")
    return success, safe, years_at, bands


def main():
    paths = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    years = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        success, safe, _, _ = run(paths, years)
        times.append(time.perf_counter() - start)
    times.sort()
    print(f"numpy {paths} paths x {years} years: median {times[len(times) // 2] * 1000:.1f} ms "
          f"(min {times[0] * 1000:.1f} ms, {repetitions} runs); success {success:.4f}, "
          f"safe withdrawal {safe:.2f}")


if __name__ == "__main__":
    main()
