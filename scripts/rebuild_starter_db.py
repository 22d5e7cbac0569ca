#!/usr/bin/env python3
"""Rebuilds the starter database data/thermo.csv and its fit report
data/thermo-fit.csv from the shipped files.

  1. pyroma db import-nasa reads data/nasa-glenn/thermo.inp: one record per
     condensed family that imports, and N2 and O2; its report is the fit report.
  2. The rows of data/reference-species-extra.csv and
     data/reference-species-extra-2.csv follow for the formulas NASA lacks
     (a formula NASA has keeps the NASA row).
  3. The rows of data/thermo-overrides.csv replace the rows of their formulas
     (WC: a melting point and an estimated heat of fusion where the NASA data
     end without a liquid, since the demonstration reaction passes it).
  4. pyroma db import sorts the rows as the program sorts; the CSV is written in
     that order, each number in the fewest digits that give the same 6-byte
     real, so that db import of the CSV gives the same records.

Usage: rebuild_starter_db.py [--pyroma BIN] [--out DIR] [--check]
  --check builds into a temporary folder and fails when the shipped files
  differ from what it builds.
"""
import argparse
import csv
import difflib
import io
import os
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
EXTRA = ["reference-species-extra.csv", "reference-species-extra-2.csv"]
OVERRIDES = "thermo-overrides.csv"
HEADER = "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment"
NUMBERS = HEADER.split(",")[1:-1]


def run(pyroma, *args):
    r = subprocess.run([pyroma, *args], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("pyroma %s: exit %d\n%s" % (" ".join(args), r.returncode, r.stderr))
    return r.stdout


def real6(x):
    """The nearest value with 40 significant bits, as the record file holds it."""
    f = Fraction(x)
    if f == 0:
        return Fraction(0)
    sign = -1 if f < 0 else 1
    f = abs(f)
    e = f.numerator.bit_length() - f.denominator.bit_length()
    while Fraction(2) ** e > f:
        e -= 1
    while Fraction(2) ** (e + 1) <= f:
        e += 1
    scale = Fraction(2) ** (39 - e)
    q = f * scale
    n = q.numerator // q.denominator
    if q - n >= Fraction(1, 2):
        n += 1
    return sign * n / scale


def short(text):
    """The fewest significant digits that name the same 6-byte real, as a plain decimal."""
    v = float(text)
    if v == 0:
        return "0"
    want = real6(v)
    for digits in range(1, 18):
        s = "%.*g" % (digits, v)
        if real6(float(s)) == want:
            out = format(Decimal(s), "f")
            return out
    return format(Decimal(repr(v)), "f")


def rows_of(text):
    return list(csv.DictReader(io.StringIO(text)))


def csv_text(rows):
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(HEADER.split(","))
    for r in rows:
        w.writerow([r["formula"], *[r[k] for k in NUMBERS], r["comment"]])
    return out.getvalue()


def build(pyroma, out_dir):
    work = tempfile.mkdtemp(prefix="pyroma_starter_")
    nasa_trd = os.path.join(work, "nasa.TRD")
    report = os.path.join(out_dir, "thermo-fit.csv")
    run(pyroma, "db", "import-nasa", "--force", "--file",
        os.path.join(DATA, "nasa-glenn", "thermo.inp"), "--report", report, nasa_trd)
    rows = rows_of(run(pyroma, "db", "export", "--data", nasa_trd))
    have = {r["formula"] for r in rows}
    for name in EXTRA:
        with open(os.path.join(DATA, name), newline="") as f:
            for r in csv.DictReader(f):
                if r["formula"] not in have:
                    rows.append(r)
                    have.add(r["formula"])
    with open(os.path.join(DATA, OVERRIDES), newline="") as f:
        for o in csv.DictReader(f):
            rows = [o if r["formula"] == o["formula"] else r for r in rows]
    merged = os.path.join(work, "merged.csv")
    with open(merged, "w", newline="") as f:
        f.write(csv_text(rows))
    all_trd = os.path.join(work, "all.TRD")
    run(pyroma, "db", "import", "--force", merged, all_trd)
    exact = rows_of(run(pyroma, "db", "export", "--data", all_trd))
    for r in exact:
        for k in NUMBERS:
            r[k] = short(r[k])
    text = csv_text(exact)
    target = os.path.join(out_dir, "thermo.csv")
    with open(target, "w", newline="") as f:
        f.write(text)
    # The CSV must give back the very records it was written from.
    again = os.path.join(work, "again.TRD")
    run(pyroma, "db", "import", "--force", target, again)
    with open(all_trd, "rb") as a, open(again, "rb") as b:
        if a.read() != b.read():
            sys.exit("thermo.csv does not import to the records it was written from")
    for p in (nasa_trd, merged, all_trd, again):
        os.remove(p)
    os.rmdir(work)
    return len(exact)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pyroma", default=os.path.join(ROOT, "build", "app", "pyroma"))
    ap.add_argument("--out", default=DATA)
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    if not a.check:
        n = build(a.pyroma, a.out)
        print("%d rows written to %s" % (n, os.path.join(a.out, "thermo.csv")))
        return 0
    out = tempfile.mkdtemp(prefix="pyroma_starter_check_")
    build(a.pyroma, out)
    bad = 0
    for name in ("thermo.csv", "thermo-fit.csv"):
        with open(os.path.join(DATA, name)) as f:
            shipped = f.read().splitlines()
        with open(os.path.join(out, name)) as f:
            rebuilt = f.read().splitlines()
        if shipped != rebuilt:
            bad += 1
            sys.stdout.writelines(
                line + "\n" for line in difflib.unified_diff(
                    shipped, rebuilt, "data/" + name, "rebuilt/" + name, lineterm="", n=0))
        os.remove(os.path.join(out, name))
    os.rmdir(out)
    if bad:
        print("the shipped starter database is not what scripts/rebuild_starter_db.py builds")
        return 1
    print("data/thermo.csv and data/thermo-fit.csv are what the rebuild gives")
    return 0


if __name__ == "__main__":
    sys.exit(main())
