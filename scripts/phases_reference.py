#!/usr/bin/env python3
"""Reference adiabatic temperatures of the phase-resolved model, computed
straight from the NASA Glenn polynomials in thermo.inp, independently of the
program: its own reader of the file, its own stable-phase rule (lowest G at
each temperature among the condensed phases whose range holds it, and for an
element its gas; a species known only as a gas is that gas; above the top of
the highest phase's data the heat capacity of the top), and a bisection on
the energy balance
    sum n H(products, T) = sum n H(reactants, 298.15 K).
Prints, per case, the temperature at full precision, the transition the
balance stops on (if any) and the fraction transformed there.

    python3 scripts/phases_reference.py [data/nasa-glenn/thermo.inp]
"""
import math
import sys

R = 8.314510
T_REF = 298.15


def num(text):
    return float(text.replace("D", "E").replace("d", "e"))


def read(path):
    lines = open(path).read().splitlines()
    i = next(k for k, l in enumerate(lines) if l.strip().lower() == "thermo") + 2
    phases = {}
    order = []
    while i < len(lines):
        l = lines[i]
        if l.startswith("!") or not l.strip():
            i += 1
            continue
        if l.startswith("END"):
            if l.startswith("END REACTANTS"):
                break
            i += 1
            continue
        name = l[:18].strip()
        head = lines[i + 1]
        n = int(head[0:2])
        comp = {}
        for k in range(5):
            sym = head[10 + 8 * k:12 + 8 * k].strip()
            amt = float(head[12 + 8 * k:18 + 8 * k].strip() or 0)
            if sym and amt:
                comp[sym.upper()] = amt
        condensed = int(head[50:52].strip() or 0) != 0
        intervals = []
        i += 2
        if n == 0:
            i += 1
        for _ in range(n):
            t = lines[i]
            tl, th = float(t[0:11]), float(t[11:22])
            c1, c2 = lines[i + 1], lines[i + 2]
            a = [num(c1[16 * k:16 * k + 16]) for k in range(5)]
            a += [num(c2[0:16]), num(c2[16:32])]
            b1, b2 = num(c2[48:64]), num(c2[64:80])
            intervals.append((tl, th, a, b1, b2))
            i += 3
        if name in phases:  # a phase given as two records
            phases[name]["iv"] += intervals
        else:
            phases[name] = {"comp": comp, "cond": condensed, "iv": intervals}
            order.append(name)
    return phases


def interval(ph, t):
    iv = ph["iv"]
    for x in iv:
        if x[0] <= t <= x[1]:
            return x
    return iv[0] if t < iv[0][0] else iv[-1]


def H(ph, t):
    _, _, a, b1, _ = interval(ph, t)
    return R * (-a[0] / t + a[1] * math.log(t) + a[2] * t + a[3] * t * t / 2 +
                a[4] * t ** 3 / 3 + a[5] * t ** 4 / 4 + a[6] * t ** 5 / 5 + b1)


def Cp(ph, t):
    _, _, a, _, _ = interval(ph, t)
    return R * (a[0] / t ** 2 + a[1] / t + a[2] + a[3] * t + a[4] * t * t +
                a[5] * t ** 3 + a[6] * t ** 4)


def G(ph, t):
    _, _, a, _, b2 = interval(ph, t)
    s = R * (-a[0] / (2 * t * t) - a[1] / t + a[2] * math.log(t) + a[3] * t +
             a[4] * t * t / 2 + a[5] * t ** 3 / 3 + a[6] * t ** 4 / 4 + b2)
    return H(ph, t) - t * s


def holds(ph, t):
    lo = ph["iv"][0][0]
    if lo == 300.0:
        lo = T_REF
    return lo <= t <= ph["iv"][-1][1]


class Species:
    def __init__(self, db, comp, boils):
        self.cond = [p for p in db.values() if p["cond"] and p["comp"] == comp and p["iv"]]
        gas = [p for p in db.values() if not p["cond"] and p["comp"] == comp and p["iv"]]
        self.gas = gas[0] if gas and (boils or not self.cond) else None
        self.names = {id(p): n for n, p in db.items()}

    def stable(self, t):
        if not self.cond:
            return self.gas
        cands = [p for p in self.cond if holds(p, t)]
        if not cands:  # beyond the data: the highest phase, extrapolated
            cands = [max(self.cond, key=lambda p: p["iv"][-1][1])]
        if self.gas is not None:
            cands.append(self.gas)
        return min(cands, key=lambda p: G(p, t))

    def h(self, t):
        p = self.stable(t)
        top = p["iv"][-1][1]
        if t > top:
            return H(p, top) + Cp(p, top) * (t - top)
        return H(p, t)


CASES = [
    ("1 Ti + 2 B = 1 TiB2", [(1, {"TI": 1}), (2, {"B": 1})], [(1, {"TI": 1, "B": 2})]),
    ("1 Ti + 1 C = 1 TiC", [(1, {"TI": 1}), (1, {"C": 1})], [(1, {"TI": 1, "C": 1})]),
    ("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", [(2, {"AL": 1}), (1, {"FE": 2, "O": 3})],
     [(1, {"AL": 2, "O": 3}), (2, {"FE": 1})]),
    # CrN's data end at 2500 K, where its fitted Cp turns down.
    ("1 Cr + 0.5 N2 = 1 CrN", [(1, {"CR": 1}), (0.5, {"N": 2})], [(1, {"CR": 1, "N": 1})]),
    # Si3N4 beyond the top of its data (4000 K).
    ("3 Si + 2 N2 = 1 Si3N4", [(3, {"SI": 1}), (2, {"N": 2})], [(1, {"SI": 3, "N": 4})]),
    # Liquid NaCl far above its own gas crossing (1789 K), not boiled.
    ("2 Na + 1 Cl2 = 2 NaCl", [(2, {"NA": 1}), (1, {"CL": 2})], [(2, {"NA": 1, "CL": 1})]),
]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "data/nasa-glenn/thermo.inp"
    db = read(path)
    for text, reactants, products in CASES:
        target = sum(n * Species(db, c, False).h(T_REF) for n, c in reactants)
        prods = [(n, Species(db, c, len(c) == 1)) for n, c in products]

        def excess(t):
            return sum(n * s.h(t) for n, s in prods) - target

        lo, hi = 300.0, 20000.0
        for _ in range(200):
            mid = (lo + hi) / 2
            if excess(mid) > 0:
                hi = mid
            else:
                lo = mid
        t = (lo + hi) / 2
        line = "%-34s %.10f K" % (text, t)
        # A plateau: the balance jumps across the target at t.
        below, above = excess(t - 1e-6), excess(t + 1e-6)
        if above - below > 1.0:
            for n, s in prods:
                a, b = s.stable(t - 1e-6), s.stable(t + 1e-6)
                if a is not b:
                    frac = -below / (above - below)
                    line += "  %s -> %s, %.8f %% transformed" % (
                        s.names[id(a)], s.names[id(b)], 100 * frac)
        print(line)


if __name__ == "__main__":
    main()
