#!/usr/bin/env python3
"""Writes the README's list of the plug-in's commands, by subsystem, from the command table
(plugin/frame/command_table.cpp): each row's handler is looked up in the subsystem headers
that declare it. The list sits between the README's "commands:begin" and "commands:end"
comment lines.

    readme_commands.py            rewrite the list in README.md
    readme_commands.py --check    fail when README.md's list is not what the table gives
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLES = [
    ("libraries", "Block libraries and catalogues"),
    ("architecture", "Architecture"),
    ("structure", "Structure"),
    ("quantities", "Areas, quantities and sheets"),
    ("annotation", "Annotation"),
    ("utilities", "Drawing utilities"),
    ("worklog", "Work log"),
    ("frame", "Shortcuts (host commands and Lisp programs run by name)"),
]
BEGIN = "<!-- commands:begin (written by scripts/readme_commands.py) -->"
END = "<!-- commands:end -->"


def declared_handlers():
    """handler name -> subsystem folder, from the headers of each subsystem."""
    where = {}
    for folder, _ in TITLES:
        root = os.path.join(HERE, "plugin", folder)
        for name in sorted(os.listdir(root)):
            if not name.endswith(".h"):
                continue
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for m in re.finditer(r"^\s*void\s+(\w+)\s*\(\s*const\s+Command\s*&", f.read(), re.M):
                    where.setdefault(m.group(1), folder)
    return where


def table_rows():
    with open(os.path.join(HERE, "plugin", "frame", "command_table.cpp"), encoding="utf-8") as f:
        text = f.read()
    return re.findall(r'^\s*\{L"([^"]+)",\s*(\d+),\s*(\w+)', text, re.M)


def markdown():
    where = declared_handlers()
    groups = {folder: [] for folder, _ in TITLES}
    for name, code, handler in table_rows():
        if handler == "nullptr":
            continue  # no handler: nothing to list
        folder = where.get(handler)
        if folder is None:
            raise SystemExit("no subsystem header declares %s (row %s)" % (handler, name))
        shown = name[2:] if name.lower().startswith("c:") else "(%s)" % name
        if shown not in groups[folder]:
            groups[folder].append(shown)
    lines = [BEGIN, ""]
    for folder, title in TITLES:
        names = groups[folder]
        if not names:
            continue
        lines.append("**%s** (%d): %s" % (title, len(names), ", ".join("`%s`" % n for n in names)))
        lines.append("")
    lines.append("Names in parentheses are Lisp functions, called as `(name ...)`.")
    lines.append(END)
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--readme", default=os.path.join(HERE, "README.md"))
    args = ap.parse_args()
    with open(args.readme, encoding="utf-8") as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        print("%s has no command list markers" % args.readme)
        return 1
    start = readme.index(BEGIN)
    end = readme.index(END) + len(END)
    wanted = readme[:start] + markdown() + readme[end:]
    if args.check:
        if wanted != readme:
            print("README.md's command list differs from the command table: run scripts/readme_commands.py")
            return 1
        print("ok: the README lists the command table")
        return 0
    if wanted != readme:
        with open(args.readme, "w", encoding="utf-8") as f:
            f.write(wanted)
    return 0


if __name__ == "__main__":
    sys.exit(main())
