#!/usr/bin/env python3
"""Fails when an include crosses a floor the wrong way.

Each program folder may include only the folders listed for it (its own among them); abi/,
the driver's C interface, is a leaf every folder may include and that includes nothing of
ours. The driver libraries under boards/ include nothing of the program but abi/. abi/,
core/ and driver/ include nothing of Qt. Usage: include_floors.py <source root>
"""
import pathlib
import re
import sys

ABI = "abi"
ALLOWED = {
    "abi": {ABI},
    "core": {"core", ABI},
    "driver": {"core", "driver", ABI},
    "controls": {"core", "controls", ABI},
    "display": {"core", "display", ABI},
    "recording": {"core", "recording", ABI},
    "acquisition": {"core", "driver", "controls", "display", "recording", "acquisition", ABI},
    "adjust": {"core", "driver", "controls", "adjust", ABI},
    "snapshots": {"core", "controls", "display", "snapshots", ABI},
    "app": {"core", "driver", "controls", "display", "recording", "acquisition", "adjust", "snapshots",
            "app", ABI},
    "boards": {"boards", ABI},
}
WITHOUT_QT = {"abi", "core", "driver", "recording", "boards"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(include, folder):
    return any(include == rule or include.startswith(rule + "/") for rule in ALLOWED[folder])


def faults(root):
    for folder in ALLOWED:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".c"}:
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, include = match.groups()
                where = f"{path.relative_to(root)}:{number}: {include}"
                if kind == '"' and not allowed(include, folder):
                    yield f"{where} is not below {folder}/"
                if kind == "<" and folder in WITHOUT_QT and include.startswith("Q"):
                    yield f"{where}: {folder}/ has no Qt"


def main():
    root = pathlib.Path(sys.argv[1])
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
