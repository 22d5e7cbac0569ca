#!/usr/bin/env python3
"""Adiabatic temperatures on the exact NASA Glenn polynomials, for the
accuracy test of the starter database (app/starter_data_test.cpp).

Reactants at 298.15 K, products as written; each product takes, at T, the
phase of its family whose range holds T (every phase's own enthalpy, so
every transition step counts). The temperature is where the products' H
equals the reactants' H at 298.15 K; when that heat falls inside a step,
the temperature of the step. Written independently of the program: its own
reading of the file's fixed columns and its own root search.

Usage: nasa_balance.py [thermo.inp]
"""
import math
import os
import sys

R = 8.314510
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each species by its phase names in temperature order (the names of the file).
SPECIES = {
    "Ti": ["Ti(a)", "Ti(b)", "Ti(L)"],
    "B": ["B(b)", "B(L)"],
    "C": ["C(gr)"],
    "Zr": ["Zr(a)", "Zr(b)", "Zr(L)"],
    "Ta": ["Ta(cr)", "Ta(L)"],
    "Si": ["Si(cr)", "Si(L)"],
    "W": ["W(cr)", "W(L)"],
    "Al": ["AL(cr)", "AL(L)"],
    "Cr": ["Cr(cr)", "Cr(L)"],
    "Cr2O3": ["Cr2O3(I')", "Cr2O3(I)", "Cr2O3(L)"],
    "TiB2": ["TiB2(cr)", "TiB2(L)"],
    "TiC": ["TiC(cr)", "TiC(L)"],
    "ZrC": ["ZrC(cr)", "ZrC(L)"],
    "TaC": ["TaC(cr)", "TaC(L)"],
    "SiC": ["SiC(b)", "SiC(L)"],
    "WC": ["WC(cr)"],
    "Al2O3": ["AL2O3(a)", "AL2O3(L)"],
    "Fe": ["Fe(a)", "Fe(c)", "Fe(d)", "Fe(L)"],
    "Fe2O3": ["Fe2O3(cr)"],
}

REACTIONS = [
    ("1 Ti + 2 B = 1 TiB2", [(1, "Ti"), (2, "B")], [(1, "TiB2")]),
    ("1 Ti + 1 C = 1 TiC", [(1, "Ti"), (1, "C")], [(1, "TiC")]),
    ("1 Zr + 1 C = 1 ZrC", [(1, "Zr"), (1, "C")], [(1, "ZrC")]),
    ("1 Ta + 1 C = 1 TaC", [(1, "Ta"), (1, "C")], [(1, "TaC")]),
    ("1 Si + 1 C = 1 SiC", [(1, "Si"), (1, "C")], [(1, "SiC")]),
    ("1 W + 1 C = 1 WC", [(1, "W"), (1, "C")], [(1, "WC")]),
    ("2 Al + 1 Cr2O3 = 1 Al2O3 + 2 Cr", [(2, "Al"), (1, "Cr2O3")], [(1, "Al2O3"), (2, "Cr")]),
    # Not in the test (iron boils below it); for the notes in data/README.md.
    ("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", [(2, "Al"), (1, "Fe2O3")], [(1, "Al2O3"), (2, "Fe")]),
]


def number(text):
    return float(text.replace("D", "E").replace("d", "e"))


def read(path):
    """name -> list of intervals (lo, hi, a1..a7, b1); records of one name joined."""
    lines = open(path).read().split("\n")
    i = next(k for k, l in enumerate(lines) if l.strip().lower() == "thermo") + 2
    phases = {}
    while i < len(lines):
        line = lines[i]
        if line.startswith("END"):
            i += 1
            continue
        if not line.strip() or line.startswith("!"):
            i += 1
            continue
        name = line[:18].strip()
        n = int(lines[i + 1][:2])
        i += 2
        if n == 0:
            i += 1
            continue
        for _ in range(n):
            head, c1, c2 = lines[i], lines[i + 1], lines[i + 2]
            lo, hi = float(head[0:11]), float(head[11:22])
            a = [number(c1[16 * k:16 * k + 16]) for k in range(5)]
            a += [number(c2[0:16]), number(c2[16:32])]
            b1 = number(c2[48:64])
            if hi > lo:
                phases.setdefault(name, []).append((lo, hi, a, b1))
            i += 3
    return phases


def enthalpy(iv, t):
    a, b1 = iv[2], iv[3]
    return R * t * (-a[0] / t**2 + a[1] * math.log(t) / t + a[2] + a[3] * t / 2 +
                    a[4] * t**2 / 3 + a[5] * t**3 / 4 + a[6] * t**4 / 5 + b1 / t)


def species_h(phases, names, t):
    """H of the phase whose range holds t (at a boundary the lower phase);
    below the first range and past the last one extrapolated."""
    ivs = [iv for n in names for iv in phases[n]]
    if t <= ivs[0][1]:
        return enthalpy(ivs[0], t)
    for iv in ivs:
        if iv[0] < t <= iv[1]:
            return enthalpy(iv, t)
    return enthalpy(ivs[-1], t)


def products_h(phases, products, t):
    return sum(n * species_h(phases, SPECIES[s], t) for n, s in products)


def adiabatic(phases, reactants, products):
    target = sum(n * species_h(phases, SPECIES[s], 298.15) for n, s in reactants)
    lo, hi = 298.15, 6000.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if products_h(phases, products, mid) < target:
            lo = mid
        else:
            hi = mid
    # H rises with T and jumps at each step: the search closes in on the
    # temperature of the step when the heat falls inside one.
    return hi


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "nasa-glenn",
                                                              "thermo.inp")
    phases = read(path)
    for text, reactants, products in REACTIONS:
        print("%-34s %8.2f K" % (text, adiabatic(phases, reactants, products)))


if __name__ == "__main__":
    main()
