#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Expected record values of EngineFiguresTest.cpp, worked out without the engine.

    python3 tests/calc/engine_reference.py            # prints the table's rows
    python3 tests/calc/engine_reference.py --search   # looks for a withdrawal whose cent
                                                      # needs the extended format

How the figures are made (Debian's python3-mpmath; nothing here runs the program's code):

- The engine's steps are replayed with mpmath: every operation's result is formed in 256
  bits and rounded once to a 64-bit significand (to nearest, ties to even, with the extended
  format's subnormals), as the 80-bit extended format does, and rounded to a double, with its
  subnormals, wherever the engine stores one. ln and exp are thereby correctly rounded; the
  machine's may differ in the last bit of an extended result, which the table's figures do
  not depend on (the test would show it).
- Each replayed answer is checked against a second, independent route, at 200 bits:
  W and A against their closed forms, N against a year-by-year simulation in exact rational
  arithmetic from the decimal givens, and R against the root of the balance equation.
- Where the Newton passes give up, the rate is the bracketing search's: e^x for the double x
  nearest to the root's logarithm, which the script finds at 200 bits and makes sure lies well
  inside its double's half-interval.
- The script also replays two wrong engines (r^(n-1) stored as a double once more in the
  withdrawal solver; the Newton tolerance 1e-5 instead of 1e-4) and makes sure each of them
  changes at least one figure of the table.

The values print as C++ hex floats; paste the rows into the table of EngineFiguresTest.cpp.
"""

import math
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

EXT = 64  # significand bits of the extended format
EXT_EMIN = -16382  # its smallest normal exponent
DBL = 53
DBL_EMIN = -1022
WIDE = 256  # the precision the exact results are formed in, before their one rounding


def _fit(v, bits, emin):
    """v rounded once to a binary format: `bits` of significand, to nearest, ties to even, and
    below 2^emin to multiples of its smallest subnormal. Values beyond its range would be the
    engine's overflow error; the cases never get there."""
    v = mpf(v)
    if v == 0:
        return v
    _, e = mpmath.frexp(v)  # v = m 2^e, 1/2 <= |m| < 1
    if e - 1 >= emin:
        with mp.workprec(bits):
            return +v
    quantum = mpf(2) ** (emin - bits + 1)
    with mp.workprec(WIDE + 20):
        k = mpmath.nint(v / quantum)  # halves to even
        return k * quantum


def ext(v):
    return _fit(v, EXT, EXT_EMIN)


def store(v):
    """A store: the extended value rounded to a double."""
    d = _fit(v, DBL, DBL_EMIN)
    assert abs(d) < 2**1024 and float(d) == d, v
    return d


def ext_const(text):
    """A long double literal such as 1e-4L: the decimal rounded once to 64 bits."""
    with mp.workprec(WIDE):
        return ext(mpf(text))


# Extended operations: the result, formed in 256 bits (exact for +, -, * of these operands;
# ln and exp well past their last bit), rounded once to the extended format.
def wide(f, *args):
    with mp.workprec(WIDE):
        return ext(f(*(mpf(a) for a in args)))


def add(a, b):
    return wide(lambda x, y: x + y, a, b)


def sub(a, b):
    return wide(lambda x, y: x - y, a, b)


def mul(a, b):
    return wide(lambda x, y: x * y, a, b)


def div(a, b):
    return wide(lambda x, y: x / y, a, b)


def ln(a):
    assert a > 0
    return wide(mpmath.log, a)


def exp(a):
    return wide(mpmath.exp, a)


def power(base, exponent):
    return exp(mul(exponent, ln(base)))


def hexfloat(d):
    return float(d).hex()


# ---- The engine's steps -------------------------------------------------------------------


def growth_factor(percent):
    return store(add(div(percent, 100), 1))


def whole_years(years):
    return int(round(Fraction(float(years))))  # Python rounds halves to even


def solve_years(A, W, r, i):
    w = W
    N = mpf(1)
    b = store(sub(A, w))
    capped = False
    while b > 0:
        t = store(mul(b, r))
        w = store(mul(w, i))
        b = store(sub(t, w))
        N = store(add(N, 1))
        if N > 999:
            capped = True
            break
    return N, capped


def drawdown_sum(r, i, n):
    S = mpf(0)
    for k in range(1, n + 1):
        u = power(i, k - 1)
        v = power(r, n - k)
        S = store(add(mul(v, u), S))
    return S


def solve_withdrawal(A, r, i, N, store_growth=False):
    n = whole_years(N)
    S = drawdown_sum(r, i, n)
    P = power(r, n - 1)
    if store_growth:  # the wrong engine: r^(n-1) rounded to a double once more
        P = store(P)
    return store(div(mul(P, A), S))


def solve_starting_amount(W, r, i, N):
    n = whole_years(N)
    S = drawdown_sum(r, i, n)
    P = power(r, n - 1)
    return store(div(mul(W, S), P))


def sign_of(v):
    if abs(v) < ext_const("1e-10"):
        return 0
    return 1 if v > 0 else -1


class Guard(Exception):
    pass


def newton_step(A, W, i, n, x, tol):
    nm1 = mpf(n - 1)
    if mul(nm1, x) > 88:
        raise Guard()
    lam = store(ln(i))
    H = store(mul(exp(mul(nm1, x)), A))
    S = mpf(0)
    T = mpf(0)
    for k in range(1, n + 1):
        u = exp(mul(k - 1, lam))
        v = exp(mul(n - k, x))
        term = store(mul(v, u))
        S = store(add(S, term))
        T = store(add(mul(n - k, term), T))
    f = store(sub(H, mul(W, S)))
    g = store(sub(mul(nm1, H), mul(W, T)))
    stalled = False
    if abs(f) < tol:
        s = mpf(0)
    elif abs(g) < ext_const("0.1"):
        s = store(mul(mul(ext_const("-0.01"), sign_of(f)), sign_of(g)))
        stalled = sign_of(g) == 0
    else:
        s = store(div(f, g))
    return store(sub(x, s)), s, stalled


def solve_rate_newton(A, W, i, n, tol_text="1e-4"):
    """The two Newton passes; the rate, or None where they give up (guard, no convergence)."""
    tol = ext_const(tol_text)
    for start in (store(ln(ext_const("1.1"))), store(ln(2))):
        x = start
        for step in range(1, 101):
            try:
                x, s, stalled = newton_step(A, W, i, n, x, tol)
            except Guard:
                return None, f"guard on step {step} from {float(start):.4f}"
            if stalled:
                break
            if abs(s) < tol:
                return store(exp(x)), f"Newton, last step {float(s):.1e}"
    return None, "no convergence"


def true_log_rate(A, W, i, n):
    """ln r of the root of A/W = sum(j = 0 .. n-1) (i/r)^j, at 200 bits."""
    with mp.workprec(200):
        ratio = mpf(A) / mpf(W)
        lam = mpmath.log(mpf(i))

        def G(x):
            q = mpmath.exp(lam - x)
            return ratio - (mpf(n) if q == 1 else (q ** n - 1) / (q - 1))

        lo, hi = mpf(-50), mpf(50)
        assert G(lo) < 0 < G(hi)
        for _ in range(400):
            mid = (lo + hi) / 2
            if G(mid) < 0:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2


def nearest_double(x):
    """The double nearest to x, which must not lie near the middle of two doubles."""
    d = float(_fit(x, DBL, DBL_EMIN))
    with mp.workprec(200):
        ulp = abs(mpf(d) - mpf(math.nextafter(d, math.inf)))
        assert abs(mpf(x) - mpf(d)) < ulp * mpf("0.49"), x
    return mpf(d)


def solve_rate(A, W, i, n, tol_text="1e-4"):
    """The rate of question 3: the Newton passes, or the bracketing search where they give up."""
    r, how = solve_rate_newton(A, W, i, n, tol_text)
    if r is not None:
        return r, how
    x = nearest_double(true_log_rate(A, W, i, n))
    return store(exp(x)), how + ", bracketed"


def rate_percent(r):
    return store(mul(sub(r, 1), 100))


# ---- The independent checks ---------------------------------------------------------------


def closed_form_sum(r, i, n):
    with mp.workprec(200):
        return mpmath.fsum(mpf(i) ** (k - 1) * mpf(r) ** (n - k) for k in range(1, n + 1))


def check_close(value, reference, relative, what):
    with mp.workprec(200):
        assert abs(mpf(value) - reference) <= relative * abs(reference), (what, value, reference)


def check_same_cent(value, reference, what):
    """Both round to the same cent, unless the reference is within 1e-9 of a half cent."""
    with mp.workprec(200):
        cents = mpf(reference) * 100
        if abs(cents - mpmath.floor(cents) - mpf("0.5")) < mpf("1e-7"):
            return
        assert mpmath.nint(mpf(value) * 100) == mpmath.nint(cents), (what, value, reference)


def simulated_years(A, W, R, I):
    """N by exact rational arithmetic from the decimal givens; 1000 at the cap."""
    r = 1 + Fraction(R) / 100
    i = 1 + Fraction(I) / 100
    A, w = Fraction(A), Fraction(W)
    b = A - w
    N = 1
    while b > 0:
        w *= i
        b = b * r - w
        N += 1
        if N > 999:
            return 1000
    return N


# ---- The table ----------------------------------------------------------------------------

# (label, question, A, W, R, I, N): decimal texts as the user types them; the sought quantity's
# given is 0, as in a fresh record.
CASES = [
    ("years, worked case", 0, "1000000", "50000", "6", "3", "0"),
    ("years, negative rate", 0, "400000", "45000", "-20", "-10", "0"),
    ("years, cap", 0, "1000", "1", "0", "0", "0"),
    ("withdrawal, worked case", 1, "1000000", "0", "6", "3", "30"),
    ("withdrawal, long horizon", 1, "2500000", "0", "4.25", "2.75", "45"),
    ("withdrawal, negative rate", 1, "750000", "0", "-3.5", "1.5", "20"),
    ("withdrawal, cent set by the extended format", 1, "SEARCH", "0", "", "", ""),
    ("starting amount, worked case", 2, "0", "50000", "6", "3", "30"),
    ("starting amount, long horizon", 2, "0", "36500", "5.5", "2.5", "40"),
    ("rate, worked case", 3, "1000000", "50000", "0", "3", "30"),
    ("rate, negative", 3, "100000", "5000", "0", "0", "10"),
    ("rate, twenty years", 3, "1500000", "90000", "0", "2.5", "20"),
    ("rate, guard trips late", 3, "400000", "36000", "0", "6", "200"),
    ("rate, guard trips at once", 3, "1000000", "45000", "0", "3", "960"),
]

# Found by --search: inputs whose withdrawal differs by a cent when every step is a double.
EXTENDED_CENT_CASE = ("1000005090.33", "8.5", "5.75", "37")


def run_case(question, A, W, R, I, N, wrong=None):
    """The record's numeric fields after Calculate, as exact mpf values, and how R was found."""
    # mpf of a decimal text at 53 bits: the double nearest to it, as the fields read it.
    A, W, R, I, N = (mpf(t) if t else mpf(0) for t in (A, W, R, I, N))
    i = growth_factor(I)
    how = ""
    if question == 3:
        r, how = solve_rate(A, W, i, whole_years(N), "1e-5" if wrong == "tolerance" else "1e-4")
        R = rate_percent(r)
    else:
        r = growth_factor(R)
    if question == 0:
        N, _ = solve_years(A, W, r, i)
    elif question == 1:
        W = solve_withdrawal(A, r, i, N, store_growth=wrong == "growth")
    elif question == 2:
        A = solve_starting_amount(W, r, i, N)
    return {"A": A, "W": W, "ReturnFactor": r, "InflationFactor": i, "N": N, "R": R, "I": I}, how


def check_case(label, question, texts, record):
    A, W, R, I, N = texts
    n = whole_years(record["N"])
    r, i = record["ReturnFactor"], record["InflationFactor"]
    if question == 0:
        assert record["N"] == simulated_years(A, W, R, I), label
    elif question in (1, 2):
        with mp.workprec(200):
            S = closed_form_sum(r, i, n)
            P = mpf(r) ** (n - 1)
            if question == 1:
                reference = mpf(record["A"]) * P / S
                check_close(record["W"], reference, mpf("1e-14"), label)
                check_same_cent(record["W"], reference, label)
            else:
                reference = mpf(record["W"]) * S / P
                check_close(record["A"], reference, mpf("1e-14"), label)
                check_same_cent(record["A"], reference, label)
    else:
        with mp.workprec(200):
            reference = (mpmath.exp(true_log_rate(record["A"], record["W"], i, n)) - 1) * 100
            # The Newton passes stop on a step below 1e-4 in ln r; the bracketing search ends
            # on neighbouring doubles.
            check_close(record["R"], reference, mpf("1e-5"), label)
            assert abs(mpf(record["R"]) - reference) < mpf("1e-3"), label


def withdrawal_in_doubles(A, R, I, N):
    """Question 1 with every step rounded to a double: what the extended format is there for."""

    def d(v):
        return _fit(v, DBL, DBL_EMIN)

    with mp.workprec(DBL):
        r = d(d(mpf(R) / 100) + 1)
        i = d(d(mpf(I) / 100) + 1)
        n = int(N)
        S = mpf(0)
        for k in range(1, n + 1):
            S = d(d(mpmath.exp(d((k - 1) * mpmath.log(i)))) * d(mpmath.exp(d((n - k) * mpmath.log(r)))) + S)
        P = d(mpmath.exp(d((n - 1) * mpmath.log(r))))
        return d(d(P * mpf(A)) / S)


def search_extended_cent(R="8.5", I="5.75", N=37, first_cents=10**11, count=10**6):
    """A starting amount whose withdrawal lies so close to a half cent that the 16th digit, in
    which the extended steps and plain double steps differ, decides the cent.

    W is A times a factor c fixed by R, I and N; among `count` amounts in cents from
    `first_cents` on, those that put A c nearest to a half cent (in exact integer arithmetic
    on c scaled by 2^128) are tried in both ways."""
    record, _ = run_case(1, "1", "0", R, I, str(N))
    with mp.workprec(200):
        C = int(mpmath.nint(mpf(record["W"]) * mpf(2) ** 128))
    M, half = 1 << 128, 1 << 127
    nearest = sorted(range(first_cents, first_cents + count), key=lambda a: abs(a * C % M - half))
    for a in nearest[:30]:
        A = f"{a // 100}.{a % 100:02d}"
        record, _ = run_case(1, A, "0", R, I, str(N))
        with mp.workprec(200):
            mixed = mpmath.nint(mpf(record["W"]) * 100)
            plain = mpmath.nint(withdrawal_in_doubles(A, R, I, N) * 100)
        if mixed != plain:
            print(f"A {A} R {R} I {I} N {N}: {mixed} cents, {plain} in doubles")
            return


def main():
    if "--search" in sys.argv:
        search_extended_cent()
        return
    rows = []
    changed = {"growth": False, "tolerance": False}
    for label, question, *texts in CASES:
        if texts[0] == "SEARCH":
            A, R, I, N = EXTENDED_CENT_CASE
            texts = [A, "0", R, I, N]
            with mp.workprec(200):
                engine, _ = run_case(question, *texts)
                assert mpmath.nint(mpf(engine["W"]) * 100) != mpmath.nint(
                    withdrawal_in_doubles(A, R, I, N) * 100
                ), "the cent no longer depends on the extended format"
        record, how = run_case(question, *texts)
        check_case(label, question, texts, record)
        for wrong in changed:
            other, _ = run_case(question, *texts, wrong=wrong)
            changed[wrong] |= other != record
        rows.append((label, question, texts, record, how))
    assert all(changed.values()), changed

    for label, question, texts, record, how in rows:
        A, W, R, I, N = texts
        if how:
            print(f"    // {how}")
        print(f'    {{"{label}", {question}, {A or 0}, {W or 0}, {R or 0}, {I or 0}, {N or 0},')
        fields = ("A", "W", "ReturnFactor", "InflationFactor", "N", "R")
        print("     {" + ", ".join(hexfloat(record[k]) for k in fields) + "}},")


if __name__ == "__main__":
    main()
