#!/usr/bin/env python3
"""Fails on an include that runs against the layers.

Each folder of the program is one layer.  LAYERS says whose headers the code
of a folder may include; an include of any other folder is reported with its
file and line, and the exit code is 1.  The build's fenced headers already
refuse a library that a target did not declare; this check holds the
declarations themselves to the layers, so that a new DEPS entry cannot
quietly add an arrow upwards (the domain reaching the dialogs, calc reaching
the record file).

Test code may reach further than the layer it tests and is left out: the
*_test.cpp files, the test helpers (test_*.h/.cpp, *_test_util.*) and the
harness folders (bench/, fuzz/, tests/).

  scripts/check_layers.py [--root DIR]   the tree (default: this checkout)
  scripts/check_layers.py --self-test    proves on a scratch tree that a
                                         forbidden include is reported
"""
import argparse
import os
import re
import sys
import tempfile

# Folder -> the folders its code may include (its own always).  The arrows:
# app -> tasks -> plot -> calc -> chem -> core; db -> chem, nasa; calc -> nasa;
# tasks -> ui -> platform, core.  The domain (chem, nasa, db, calc, plot)
# never includes ui or tasks; nothing below app includes app.
LAYERS = {
    "core": {"core"},
    "platform": {"platform"},
    "chem": {"chem", "core"},
    "nasa": {"nasa", "platform"},
    "db": {"db", "nasa", "chem", "core", "platform"},
    "calc": {"calc", "nasa", "chem", "core"},
    "plot": {"plot", "calc", "chem", "core", "platform"},
    "ui": {"ui", "platform", "core"},
    "tasks": {"tasks", "plot", "calc", "db", "nasa", "chem", "ui", "platform", "core"},
    "app": {"app", "tasks", "plot", "calc", "db", "nasa", "chem", "ui", "platform", "core"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"')
TEST_FILE = re.compile(r"(_test\.cpp|_test_util\.(h|cpp))$|^test_")


def check(root):
    """The findings, one text each: 'calc/x.cpp:3: includes ui/console.h (calc may not use ui)'."""
    findings = []
    for layer in sorted(LAYERS):
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            findings.append("%s/: missing (the layer table names it)" % layer)
            continue
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")) or TEST_FILE.search(name):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        head = target.split("/", 1)[0] if "/" in target else ""
                        if not head or ".." in target.split("/"):
                            findings.append("%s:%d: includes \"%s\" (write it as folder/file.h)"
                                            % (rel, number, target))
                        elif head not in LAYERS[layer]:
                            findings.append("%s:%d: includes %s (%s may not use %s)"
                                            % (rel, number, target, layer, head))
    return findings


def self_test():
    """A scratch tree with one allowed and two forbidden includes."""
    with tempfile.TemporaryDirectory() as root:
        for layer in LAYERS:
            os.makedirs(os.path.join(root, layer))
        files = {
            "calc/solver.cpp": '#include "calc/solver.h"\n#include "chem/reaction.h"\n',
            "calc/bad.cpp": '#include <vector>\n\n#include "ui/console.h"\n',
            "plot/bad.h": '#pragma once\n#include "tasks/plot_screen.h"\n',
            "db/x_test.cpp": '#include "ui/console.h"\n',  # test code: left out
        }
        for rel, text in files.items():
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        got = check(root)
    want = ["calc/bad.cpp:3: includes ui/console.h (calc may not use ui)",
            "plot/bad.h:2: includes tasks/plot_screen.h (plot may not use tasks)"]
    if got != want:
        print("check_layers.py --self-test: expected\n  %s\ngot\n  %s"
              % ("\n  ".join(want), "\n  ".join(got)), file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    findings = check(args.root)
    for f in findings:
        print(f, file=sys.stderr)
    if findings:
        print("%d include(s) against the layers (see docs/design.md)" % len(findings), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
