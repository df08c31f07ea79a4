#!/usr/bin/env python3
"""Checks that no library file includes a header of a higher layer than its own.

The layers, lowest first, are the platform services and then the library's folders. A header is
found by its file name (the library includes headers by bare name). Exit status 0 when every
include points to the same or a lower layer; 1 with one line per offending include otherwise.
"""
import pathlib
import re
import sys

# Lowest first. A folder may use its own headers and those of any folder before it.
LAYERS = [
    "platform/core",
    "platform/text",
    "platform/collections",
    "platform/objects",
    "platform/system",
    "platform/codecs",
    "platform/json",
    "platform/knowledge",
    "platform/settings",
    "platform/plm",
    "diagnostics",
    "stamps",
    "mapping",
    "interchange",
    "interfaces",
    "session",
    "capi",
]

# Files that sit above the rest of their folder, with the layer they sit on and why.
FILE_LAYERS = {
    # The dumps render mapping objects; the logger itself stays below the mapping model.
    "diagnostics/XCADLoggerDump.cpp": "mapping",
    # The factory refuses to create objects while the session's back-support switch is on.
    "interfaces/VRNPsiPLMFactory.cpp": "session",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rank = {layer: index for index, layer in enumerate(LAYERS)}
    owner = {}  # header file name -> layer
    files = []
    for layer in LAYERS:
        for path in sorted((root / layer).glob("*")):
            if path.suffix in (".h", ".cpp"):
                files.append((path, layer))
                if path.suffix == ".h":
                    owner[path.name] = layer
    problems = []
    for path, layer in files:
        relative = path.relative_to(root).as_posix()
        own = rank[FILE_LAYERS.get(relative, layer)]
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = owner.get(pathlib.PurePosixPath(name).name)
            if target is not None and rank[target] > own:
                problems.append(f"{relative}: includes {name} of the higher layer {target}")
    stray = [p.name for p in (root / "platform").iterdir() if p.is_file()]
    for name in stray:
        problems.append(f"platform/{name}: platform/ holds only its service folders")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
