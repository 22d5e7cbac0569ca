#!/usr/bin/env python3
"""Writes the seed corpus and the token dictionaries of the fuzz targets.

Seeds come from the starter data (data/thermo.csv), the sample data file of
the database tests (tests/reference/sample.csv and .TRD) and short inputs written
here; run it again after the data change and commit what it writes.  It
checks its own 6-byte real encoder against tests/reference/sample.TRD first.
"""
import csv
import io
import os
import struct
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SYMBOLS = (
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se "
    "Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb "
    "Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm "
    "Bk Cf Es Fm Md No Lr").split()
assert len(SYMBOLS) == 103


def real6(text):
    """The six bytes of a decimal text, rounded to nearest, a half away from zero."""
    v = Fraction(text)
    if v == 0:
        return bytes(6)
    neg = v < 0
    mag = -v if neg else v
    e = 0
    while mag >= 2:
        mag /= 2
        e += 1
    while mag < 1:
        mag *= 2
        e -= 1
    scaled = mag * 2**39  # 2^39 <= scaled < 2^40
    whole = scaled.numerator // scaled.denominator
    if scaled - whole >= Fraction(1, 2):
        whole += 1
    if whole == 2**40:
        whole //= 2
        e += 1
    if e + 129 < 1:
        return bytes(6)
    word = (whole - 2**39) | (2**39 if neg else 0)
    return bytes([e + 129]) + word.to_bytes(5, "little")


def short_string(text, capacity):
    b = text.encode("latin-1")[:capacity]
    return bytes([len(b)]) + b + bytes(capacity - len(b))


def record(row):
    out = short_string(row[0], 10)
    for field in row[1:9]:
        out += real6(field)
    out += short_string(row[9], 45)
    assert len(out) == 105
    return out


def read_rows(path):
    with open(path, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f))
    return rows[1:]


def write(target, name, data):
    # Every replay and fuzzing run starts with the empty input: no file for it.
    if not data:
        return
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def dict_entry(token):
    if isinstance(token, str):
        token = token.encode("latin-1")
    out = ""
    for b in token:
        if 32 <= b < 127 and chr(b) not in '"\\':
            out += chr(b)
        else:
            out += "\\x%02X" % b
    return '"' + out + '"'


def write_dict(target, tokens):
    os.makedirs(os.path.join(HERE, "dict"), exist_ok=True)
    seen = []
    for t in tokens:
        if t not in seen:
            seen.append(t)
    with open(os.path.join(HERE, "dict", target + ".dict"), "w") as f:
        f.write("# Tokens for the %s fuzz target (written by fuzz/make_seeds.py).\n" % target)
        for t in seen:
            f.write(dict_entry(t) + "\n")


def nasa_records(lines, names):
    """The records of the given names from the lines of thermo.inp, in file order."""
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        name = line[:18].strip()
        if line[:1].isalpha() or line[:1] == "(":
            j = i + 1
            while j < len(lines) and (lines[j][:1] in " -"):
                j += 1
            if name in names and not line.startswith("END"):
                out.extend(lines[i:j])
            i = j
        else:
            i += 1
    return out


def nasa_seeds():
    """Small thermo.inp texts made of real records of the shipped file."""
    with open(os.path.join(ROOT, "data", "nasa-glenn", "thermo.inp"), "rb") as f:
        raw = f.read().decode("ascii")
    crlf = raw.split("\r\n")
    start = crlf.index("thermo")
    head = crlf[start:start + 2]
    end_products = crlf.index("END PRODUCTS")
    products, reactants = crlf[:end_products], crlf[end_products:]
    sets = {
        "iron": (["Fe", "Fe(a)", "Fe(c)", "Fe(d)", "Fe(L)"], []),
        "alumina": (["AL", "AL2O3", "AL(cr)", "AL(L)", "AL2O3(a)", "AL2O3(L)"], []),
        "bromine_dropped_range": (["Br2", "Br2(cr)", "Br2(L)"], []),
        "calcium_two_ranges": (["Ca", "Ca(a)", "Ca(b)", "Ca(L)"], []),
        "chromia_three_records": (["Cr2O3(I')", "Cr2O3(I)", "Cr2O3(L)"], []),
        "aln_step_inside_liquid": (["ALN", "ALN(cr)", "ALN(L)"], []),
        "reactants": (["e-"], ["Air", "B2H6(L)", "Paraffin", "CH3OH(L)"]),
    }
    for name, (prod, reac) in sets.items():
        lines = ["! seed from data/nasa-glenn/thermo.inp"] + head + nasa_records(products, set(prod))
        lines += ["END PRODUCTS"] + nasa_records(reactants, set(reac)) + ["END REACTANTS", ""]
        eol = "\r\n" if name in ("iron", "reactants") else "\n"
        write("nasa", name, eol.join(lines).encode("ascii"))
    write_dict("nasa", ["thermo", "END PRODUCTS", "END REACTANTS", "\r\n", "\n", "!", "D+00", "D-05", "D+",
                        " -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0", "    300.000", "   1000.000", "(L)",
                        "(cr)", " 1 ", " 2 ", " 0 ", "FE  1.00", "AL  2.00", "    0.00"])


def main():
    sample_rows = read_rows(os.path.join(ROOT, "tests", "reference", "sample.csv"))
    with open(os.path.join(ROOT, "tests", "reference", "sample.TRD"), "rb") as f:
        sample_trd = f.read()
    mine = b"".join(record(r) for r in sample_rows)
    if mine != sample_trd:
        sys.exit("make_seeds.py: the 6-byte encoder disagrees with tests/reference/sample.TRD")
    starter_rows = read_rows(os.path.join(ROOT, "data", "thermo.csv"))
    starter_trd = b"".join(record(r) for r in starter_rows)
    formulas = [r[0] for r in starter_rows] + [r[0] for r in sample_rows]

    # Formula scanner: one formula a line.
    write("formula", "starter_formulas", "\n".join(formulas))
    for i, f in enumerate(["Al2O3", "TiSi2", "Co", "CO", "co", "Xx", "C9H9O9N9S9", "Al2O3Fe2O3", "Fe3O4",
                           "A", "", "Ti2Si3Zr", " Ti", "Ab1"]):
        write("formula", "f%02d" % i, f)
    write("formula", "twenty_elements", "\n".join(
        ["".join(SYMBOLS[k:k + 3]) for k in range(0, 66, 3)]))

    # Equation parser.
    equations = [
        "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC",
        "1 Ti + 2 Si = 1 TiSi2",
        "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe",
        "1.0 Ti + 2 Si = 1 TiSi2",
        "1 Ti + 1 C + 0.5 TiC = 1.5 TiC",
        "0.5 O2 + 1 C = 1 CO",
        "1 Ti + 2 Si",
        "1 A + 1 B + 1 C + 1 D + 1 E + 1 F = 1 G",
        "x Ti = 1 Ti",
        "1 Ti * 1 Si = 1 TiSi",
        "1 Ti + 1 Ti = 2 Ti",
        "1e38 C = 1e38 C",
        "2E-3 Ni + 2e-3 Al = 2.e-3 NiAl",
        "-1 Ti = -1 Ti",
        "1 Ti = 1 Ti = 1 Ti",
        "1 Ti ; 1 Si",
        "",
        "1 Ti + 2 Si = 1 TiSi3",
    ]
    for i, e in enumerate(equations):
        write("equation", "e%02d" % i, e)

    # Entry-field editor: mode, wrap width, field, [values], keys (0 = extended key).
    up, down, left, right, home, end, dele, ins = 72, 80, 75, 77, 71, 79, 83, 82
    def ext(scan):
        return bytes([0, scan])
    write("entry_field", "mask_new_record",
          bytes([0, 53, 0]) + b"Al2O3\r400.502\r28.276\r1.9022\r-9.425\r0.44158\r2327\r26.625\r38.934\r"
          b"NASA Glenn fit\r")
    write("entry_field", "mask_edit_record",
          bytes([0x80, 53, 0]) + starter_trd[105:210] + ext(down) + b"\x1b12.5\x08\x08-" + ext(up) +
          ext(home) + b"X" + ext(end) + ext(dele) + b"\r" * 10)
    write("entry_field", "mask_one_real", bytes([1, 70, 1]) + b"123.45\x08-\x1b9.\r")
    write("entry_field", "mask_one_text", bytes([1, 70, 9]) + b"a comment" + ext(left) * 3 + b"\x08\x08" +
          ext(ins) + b"zz\x01\x06\x13\x04\x07\r")
    write("entry_field", "equation", bytes([2, 70, 0]) + b"1 Ti + 2 Si = 1 TiSi2" + ext(home) + b"\x1b"
          b"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe\r")
    write("entry_field", "random_mask", bytes([3, 20, 1, 3, 1, 5, 5, 4, 15, 9, 0, 5, 5, 0, 80, 10,
                                               1, 40, 2, 3, 7, 3]) + b"-.5\r\x00P99999\r")
    write("entry_field", "wide_values", bytes([0x81, 10, 2]) + bytes([5]) + b"Al2O3" + bytes(5) +
          bytes([0xFF] * 48) + bytes([45]) + b"x" * 45 + b"1\x08\x08\x08\x08\x08\x08\x08\x08\x08\r")

    # 6-byte reals: the format's own examples, extremes, and some doubles.
    examples = [bytes.fromhex(h) for h in ["810000000000", "810000000080", "860000000030",
                                             "83CFF753E305", "88BD74931838", "000000000000",
                                             "00FFFFFFFF7F", "01000000000000"[:12], "FFFFFFFFFF7F",
                                             "FFFFFFFFFFFF"]]
    write("real6", "examples", b"".join(examples))
    doubles = [1.0, -1.0, 44.0, 4.184, 1.7014118346015974e38, 1.7014118346015975e38, 2.0**-128,
               2.0**-129, 0.1, -0.0, 1e-300, float("inf"), float("nan")]
    write("real6", "doubles", b"".join(struct.pack("<d", v) for v in doubles))
    for i in range(0, len(starter_trd), 105 * 7):
        write("real6", "starter_%02d" % (i // 735), starter_trd[i + 11:i + 59])

    # Record codec, index load: the data files and pieces of them.
    # sample.TRD is a seed where it is (fuzz/CMakeLists.txt names it), and
    # index_load takes this starter.TRD too.
    write("thermo_record", "starter.TRD", starter_trd)
    write("thermo_record", "one_record", starter_trd[:105])
    damaged = bytearray(starter_trd[:210])
    damaged[0] = 200
    damaged[59] = 255
    damaged[11] = 0
    damaged[105 + 17] = 0xFF
    write("thermo_record", "damaged", bytes(damaged))
    write("index_load", "torn_tail", starter_trd[:105 * 3 + 50])
    write("index_load", "short", starter_trd[:104])
    write("index_load", "long_length_bytes", bytes([255] * 315))

    # CSV import.
    with open(os.path.join(ROOT, "data", "thermo.csv"), "rb") as f:
        write("record_csv", "thermo.csv", f.read())
    header = "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment"
    small = [
        header + "\nTi,0,5.25,2.52,0,0,1941,3.70,11.00,made-up\n",
        header + "\r\nTi,0,5.25,2.52,0,0,1941,3.70,11.00,\"a, \"\"quoted\"\" note\"\r\n\r\n",
        header + "\n\"Al2O3\",400.502,28.276,1.9022,-9.425,0.44158,2327.0,26.625,38.934,\" lead\"\n",
        header + "\nTi,0,5.25\n",
        header + "\nTi,1e39,0,0,0,0,0,0,0,x\n",
        header + "\nTi,0,0,0,0,0,0,0,0,x\nTi,0,0,0,0,0,0,0,0,y\n",
        "formula,a\nTi,1\n",
        header + "\nTiSi2Zr3Al4,0,0,0,0,0,0,0,0,x\n",
        header + "\nTi,-0,1.7014118346015974e38,2.9e-39,0,0,0,0,0,\"line\nbreak\"\n",
    ]
    for i, t in enumerate(small):
        write("record_csv", "c%02d" % i, t)

    # Terminal key translation: flags (bit 0: UTF-8), then the bytes typed.
    keys = [
        (1, b"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~"),
        (1, b"\x1b[1;5C\x1b[1;5D\x1b[1;3A\x1b[5;5~\x1b[1;2P\x1b[15;5~\x1b[24~"),
        (1, b"\x1bOP\x1bOQ\x1bOR\x1bOS\x1bOH\x1bOF\x1bOa\x1bOM\x1bOp\x1bOy"),
        (0, b"\x1b[[A\x1b[[E\x1b[2^\x1b[3@\x1b[2$\x1b[a\x1b[Z"),
        (1, "Al2O3 é ü ─ ░ ½\r\t".encode("utf-8") + b"\x03"),
        (0, b"Al2O3 \xe9\xfc\xb0\r\x7f\x08\x00"),
        (1, b"\x1bx\x1b1\x1b\x1b\x1b[?1;2c\x1b[200~paste\x1b[201~\x1b[M abc"),
        (1, b"\x1b[1;5\x1b[\x1bO\x1b\xe2\x94"),
        (3, b"\x1b"),
        # Terminal answers among keys: kitty graphics, DCS, OSC with BEL, a mode report.
        (1, b"a\x1b_Gi=31;OK\x1b\\\x1b[?62;4c\x1bP>|t 1\x1b\\\x1b]11;rgb:0/0/0\x07\x1b[?2026;2$yb"),
        (5, b"\x1b_Gi=31;ENOTSUPPORTED\x1bP\x1b]\x1b_\x1bPq#0\x1b"),
    ]
    for i, (flags, b) in enumerate(keys):
        write("key_translate", "k%02d" % i, bytes([flags]) + b)

    nasa_seeds()

    numbers = ["0", "1", "-1", "0.5", ".5", "2.", "1e38", "1E-39", "-0", "+2", "44.0", "4.184",
               "1.7014118346015974e38", "2.9e-39"]
    write_dict("formula", SYMBOLS + list("0123456789") + formulas)
    write_dict("equation", SYMBOLS + formulas + numbers + [" + ", " = ", " ;", " ", "e", "E", "*"])
    write_dict("entry_field", [ext(s) for s in (up, down, left, right, home, end, dele, ins, 115, 116, 117,
                                                118, 119, 132, 73, 81)] +
               ["\r", "\x1b", "\x08", "\x01", "\x04", "\x06", "\x07", "\x13", "\x05", "\x18", "-", ".",
                "0", "9"] + formulas[:10])
    real6_tokens = [e for e in examples] + [struct.pack("<d", v) for v in doubles[:6]]
    write_dict("real6", real6_tokens)
    record_tokens = [short_string(f, 10)[:1 + len(f)] for f in formulas[:20]] + examples[:6] + [
        bytes([45]), bytes([10]), bytes([255])]
    write_dict("thermo_record", record_tokens)
    write_dict("index_load", record_tokens + [starter_trd[:105]])
    write_dict("record_csv", [header, ",", "\"", "\"\"", "\r\n", "\n", "\n\n", " "] + numbers + formulas +
               ["nan", "inf", "0x10", "1e", "1e+"])
    write_dict("key_translate", ["\x1b", "\x1b[", "\x1bO", "\x1b[[", "~", "^", "@", "$", ";", ";2", ";3",
                                 ";5", ";7", "1", "5", "15", "24", "200", "?", "A", "B", "C", "D", "H",
                                 "F", "P", "Z", "a", "\x03", "\x7f", "\x00", "\xc3\xa9", "\xe2\x94\x80",
                                 "\xf0\x9f\x98\x80", "\x80", "\xff", "\x1bP", "\x1b]", "\x1b_",
                                 "\x1b\\", "\x07", "\x1b_Gi=31;OK\x1b\\"])


if __name__ == "__main__":
    main()
