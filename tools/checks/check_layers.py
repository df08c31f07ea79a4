#!/usr/bin/env python3
"""Checks the include lines of the library and of the programs built on it.

The library: no file includes a header of a higher layer than its own. The layers, lowest first,
are the platform services and then the library's folders. A header is found by its file name
(the library includes headers by bare name).

The programs outside the library (tools/, python/, examples/): a quoted include names a public
header (one of cmake/XCADPublicHeaders.cmake, a backend's public header or the generated version
header), a header of the file's own folder, or one of tools/common, which the tools and the
Python module share. Anything else reaches past the public line.

Exit status 0 when every include passes; 1 with one line per offending include otherwise.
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

# Folders of programs that use the library through its public headers only.
PROGRAM_FOLDERS = ["tools", "python", "examples"]
# Headers shared by every program folder besides its own.
SHARED_PROGRAM_FOLDER = "tools/common"
# Headers generated into the public set at configure time.
GENERATED_PUBLIC = ["XCADSessionVersion.h"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
GENERATED_HEADER = re.compile(r"\b(\w+\.h)\b")


def public_headers(root: pathlib.Path) -> set:
    """File names of the public set: the one list, the backends' public headers, generated ones."""
    listing = (root / "cmake" / "XCADPublicHeaders.cmake").read_text(encoding="utf-8")
    names = {pathlib.PurePosixPath(word).name for word in re.findall(r"[\w/${}.]+\.h\b", listing)}
    for header in (root / "platform" / "backend").glob("*/include/*.h"):
        names.add(header.name)
    names.update(GENERATED_PUBLIC)
    return names


def check_programs(root: pathlib.Path) -> list:
    public = public_headers(root)
    shared = {p.name for p in (root / SHARED_PROGRAM_FOLDER).glob("*.h")}
    problems = []
    for folder in PROGRAM_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            own = {p.name for p in path.parent.iterdir() if p.is_file()}
            # Headers that the folder's CMake list generates at build time are its own too.
            cmake_list = path.parent / "CMakeLists.txt"
            if cmake_list.is_file():
                own.update(GENERATED_HEADER.findall(cmake_list.read_text(encoding="utf-8")))
            relative = path.relative_to(root).as_posix()
            for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                # A path is judged by the file it names, wherever it points.
                file_name = pathlib.PurePosixPath(name).name
                in_own = "/" not in name and file_name in own
                if file_name in public or in_own or file_name in shared:
                    continue
                problems.append(f"{relative}: includes {name}, which is not a public header")
    return problems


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
    problems.extend(check_programs(root))
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
