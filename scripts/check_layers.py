#!/usr/bin/env python3
"""Fails on an include or a library dependency that runs against the layers.

Each folder of the program is one layer and one library (pyroma_library in
its CMake files).  LAYERS says whose headers the code of a folder may
include; an include of any other folder is reported with its file and line,
and so is a folder whose CMake files define more or less than one library or
let it link a library of a folder outside its row.  The build's fenced
headers refuse an include of a library the target did not declare; this
check holds the declarations themselves to the layers, so that a new DEPS
entry cannot quietly add an arrow upwards (the domain reaching the dialogs,
calc reaching the record file).

Test code may reach further than the layer it tests and is left out: the
*_test.cpp files, the test helpers (test_*.h/.cpp, *_test_util.*) and the
harness folders (bench/, fuzz/, tests/).

  scripts/check_layers.py [--root DIR]   the tree (default: this checkout)
  scripts/check_layers.py --self-test    proves on a scratch tree that each
                                         kind of finding is reported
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
LIBRARY = re.compile(r"\bpyroma_library\(\s*(\w+)([^)]*)\)")
LINK = re.compile(r"\btarget_link_libraries\(\s*(\w+)([^)]*)\)")


def cmake_text(folder):
    """The folder's own CMake files (not those of its subfolders), comments dropped."""
    text = ""
    for name in sorted(os.listdir(folder)):
        if name == "CMakeLists.txt" or name.endswith(".cmake"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text += "".join(re.sub(r"#.*", "", line) for line in f)
    return text


def check_libraries(root):
    """One library a folder, and its dependencies within the folder's row."""
    findings = []
    owner = {}  # library name -> folder
    deps = {}   # folder -> the words after DEPS and in its target_link_libraries
    for layer in sorted(LAYERS):
        text = cmake_text(os.path.join(root, layer))
        libraries = LIBRARY.findall(text)
        if len(libraries) != 1:
            findings.append("%s/: %d libraries (%s); a folder is one library"
                            % (layer, len(libraries), " ".join(n for n, _ in libraries) or "none"))
        words = []
        for name, args in libraries:
            owner[name] = layer
            words += args.split("DEPS", 1)[1].split() if "DEPS" in args else []
        for name, args in LINK.findall(text):
            if any(name == n for n, _ in libraries):
                words += args.split()
        deps[layer] = words
    for layer in sorted(deps):
        for word in deps[layer]:
            other = owner.get(word)
            if other is not None and other not in LAYERS[layer]:
                findings.append("%s/: links %s (%s may not use %s)" % (layer, word, layer, other))
    return findings


def check(root):
    """The findings, one text each: 'calc/x.cpp:3: includes ui/console.h (calc may not use ui)'."""
    findings = []
    for layer in sorted(LAYERS):
        if not os.path.isdir(os.path.join(root, layer)):
            findings.append("%s/: missing (the layer table names it)" % layer)
    if findings:
        return findings
    findings += check_libraries(root)
    for layer in sorted(LAYERS):
        folder = os.path.join(root, layer)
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
    """A scratch tree with allowed and forbidden includes and dependencies."""
    with tempfile.TemporaryDirectory() as root:
        for layer in LAYERS:
            os.makedirs(os.path.join(root, layer))
            with open(os.path.join(root, layer, "CMakeLists.txt"), "w") as f:
                f.write("pyroma_library(pyroma_%s SOURCES a.cpp)\n" % layer)
        files = {
            "calc/CMakeLists.txt": "pyroma_library(pyroma_calc SOURCES a.cpp\n"
                                   "  DEPS pyroma_chem pyroma_core)  # not pyroma_db\n"
                                   "target_link_libraries(pyroma_calc PRIVATE pyroma_db)\n",
            "nasa/import.cmake": "pyroma_library(pyroma_nasa_import SOURCES b.cpp DEPS pyroma_db)\n",
            "calc/solver.cpp": '#include "calc/solver.h"\n#include "chem/reaction.h"\n',
            "calc/bad.cpp": '#include <vector>\n\n#include "ui/console.h"\n',
            "plot/bad.h": '#pragma once\n#include "tasks/plot_screen.h"\n',
            "db/x_test.cpp": '#include "ui/console.h"\n',  # test code: left out
        }
        for rel, text in files.items():
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        got = check(root)
    want = ["nasa/: 2 libraries (pyroma_nasa pyroma_nasa_import); a folder is one library",
            "calc/: links pyroma_db (calc may not use db)",
            "nasa/: links pyroma_db (nasa may not use db)",
            "calc/bad.cpp:3: includes ui/console.h (calc may not use ui)",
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
        print("against the layers: see docs/design.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
