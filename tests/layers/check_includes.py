#!/usr/bin/env python3
"""Keeps the layers of src/ in order, by the #include "..." lines alone.

A file may include its own folder and the layers below its own; flow folders
include one another only along the edges listed here, so they never form a
circle. Exits 1 and names each offending line otherwise.

  check_includes.py SRC_DIR
"""
import pathlib
import re
import sys

# Lower numbers are lower layers. A folder not listed is an error, so a new
# folder gets its place here on purpose.
LAYER = {
    "services/base": 0,
    "services/table": 1,
    "services/screen": 1,
    "mouse": 2,
    "platform/terminal": 2,
    "platform/headless": 2,
    "print": 2,
    "app": 3,
    "catalogue": 4,
    "search": 4,
    "output": 4,
    "help": 4,
    "utility": 4,
    "shell": 5,
    "": 6,  # main.cpp
}
# Includes between flow folders of the same layer that are allowed: the find
# screens use the combined criteria of the outputs.
FLOW_EDGES = {("search", "output")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative: str) -> str:
    """The layer folder a path inside src/ belongs to ("services/table.h" is services/table)."""
    parts = relative.split("/")
    if parts[0] == "services":
        if len(parts) == 2:  # the chief headers services/table.h, services/screen.h
            return "services/" + parts[1].split(".")[0]
        return "services/" + parts[1]
    if parts[0] == "platform":
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else ""


def check(src: pathlib.Path) -> list[str]:
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        own = folder_of(path.relative_to(src).as_posix())
        if own not in LAYER:
            faults.append(f"{path}: folder '{own}' has no layer")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a file beside this one
            target = folder_of(match.group(1))
            if target == own:
                continue
            if target not in LAYER:
                faults.append(f"{path}:{number}: includes '{match.group(1)}' from a folder with no layer")
            elif LAYER[target] > LAYER[own]:
                faults.append(f"{path}:{number}: '{own}' includes '{match.group(1)}' of a higher layer")
            elif LAYER[target] == LAYER[own] and (own, target) not in FLOW_EDGES:
                faults.append(f"{path}:{number}: '{own}' includes '{match.group(1)}' of its own layer")
    return faults


if __name__ == "__main__":
    found = check(pathlib.Path(sys.argv[1]))
    for fault in found:
        print(fault)
    print(f"{len(found)} include faults" if found else "layers in order")
    sys.exit(1 if found else 0)
