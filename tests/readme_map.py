#!/usr/bin/env python3
"""Checks that every source folder's README lists each unit of the folder, and
lists nothing that is not there, so that the map of the tree stays current.

A unit is a header, source or form named alike (Dbunit.h, Dbunit.cpp); a
folder below a source folder is listed with a trailing slash (mkseed/).
The README lists them in the first column of its tables.
"""
import pathlib
import re
import sys

FOLDERS = ["platform", "foundation", "shell", "planning", "masters", "results",
           "reports", "distribution", "notice", "backup", "packing", "resources",
           "waiter", "bench"]
UNIT_SUFFIXES = {".h", ".cpp", ".ui"}


def units_on_disk(folder):
    names = set()
    for entry in folder.iterdir():
        if entry.is_dir():
            names.add(entry.name + "/")
        elif entry.suffix in UNIT_SUFFIXES:
            names.add(entry.stem)
    return names


def units_listed(readme):
    names = set()
    for line in readme.read_text(encoding="utf-8").splitlines():
        m = re.match(r"^\|\s*([^|]+?)\s*\|", line)
        if not m:
            continue
        cell = m.group(1).replace("`", "").strip()
        if not cell or set(cell) <= set("-: ") or cell in ("unit", "benchmark"):
            continue
        names.add(cell)
    return names


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    failed = 0
    for name in FOLDERS:
        folder = root / name
        readme = folder / "README.md"
        if not readme.exists():
            print(f"{name}/: no README.md")
            failed += 1
            continue
        on_disk = units_on_disk(folder)
        listed = units_listed(readme)
        # A file listed by its whole name (schema.sql, Version.h.in) stands for itself.
        present = on_disk | {p.name for p in folder.iterdir() if p.is_file()}
        missing = sorted(on_disk - listed)
        stale = sorted(n for n in listed if n not in present)
        for unit in missing:
            print(f"{name}/README.md does not list {unit}")
        for unit in stale:
            print(f"{name}/README.md lists {unit}, which is not in {name}/")
        failed += bool(missing or stale)
    passed = len(FOLDERS) - failed
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
