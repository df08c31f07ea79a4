"""xcadsession.diff against the table of comparison cases and xcadmap diff --json, and its
TypedDict stubs under mypy --strict."""

import collections
import json
import pathlib
import site
import subprocess
import sys
import textwrap

import pytest

import xcadsession as xs


def _cases(source_dir):
    folder = source_dir / "tests/data/diff"
    cases, case = [], None
    for line in (folder / "cases.txt").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        if word == "case":
            name, old, new = rest.split()
            case = {"name": name, "old": folder / old, "new": folder / new}
            cases.append(case)
        elif word in ("kinds", "fields"):
            case[word] = sorted(rest.split())
    return cases


def _kinds(result):
    return sorted(f"{d['object']}.{d['change']}" for d in result["differences"])


def _fields(result):
    return sorted(name for d in result["differences"] for name in d.get("fields", {}))


def test_cases_give_the_same_kinds_as_xcadmap(source_dir, xcadmap):
    cases = _cases(source_dir)
    assert len(cases) >= 7
    for case in cases:
        old, new = str(case["old"]), str(case["new"])
        result = xs.diff(old, new)
        assert (_kinds(result), _fields(result)) == (case["kinds"], case["fields"]), case["name"]
        assert result == json.loads(xcadmap("diff", "--json", old, new).stdout), case["name"]
        counts = collections.Counter(_kinds(result))
        for obj in ("reference", "instance"):
            for kind, n in result["summary"][obj + "s"].items():
                assert counts[f"{obj}.{kind}"] == n, (case["name"], obj, kind)
        assert result["equal"] == (not case["kinds"])


def test_names_are_those_given(source_dir):
    folder = source_dir / "tests/data/diff"
    old, new = xs.load_file(folder / "base.json"), xs.load_file(folder / "move.json")
    assert (xs.diff(old, new)["old"], xs.diff(old, new)["new"]) == (None, None)
    named = xs.diff(old, new, "before.env", "after.env")
    assert (named["old"], named["new"]) == ("before.env", "after.env")
    path = folder / "base.json"
    assert xs.diff(path, new)["old"] == str(path)
    (move,) = named["differences"]
    assert move == {
        "change": "moved",
        "object": "instance",
        "reference": "B.asm",
        "xCADId": "BRK-0045:1",
        "fromReference": "A.asm",
    }


# A script as users write them: every key it reads is typed by the stubs.
TYPED_USE = """
    from __future__ import annotations
    import xcadsession

    def report(old: str, new: str) -> list[str]:
        result = xcadsession.diff(old, new)
        lines: list[str] = []
        for change in result["differences"]:
            line = change["change"] + " " + change["object"] + " " + change["xCADId"]
            if "from" in change:
                line += " from " + change["from"]
            fields = change.get("fields", {})
            if "IsLocal" in fields:
                was: bool = fields["IsLocal"]["old"]
                line += " local" if was else ""
            if "XSSVersion" in fields:
                version: int = fields["XSSVersion"]["new"]
                line += f" v{version}"
            for entry in change.get("old", []):
                line += " " + entry["xCADId"]
            lines.append(line)
        total: int = result["summary"]["references"]["renamed"] + result["summary"]["fields"]["CustomData"]
        lines.append(f"{total} {result['versions']['old']} {result['equal']}")
        return lines
"""

# Mistakes the stubs must catch: a key that does not exist and values of the wrong type, at the
# top and deep inside a change.
MISUSE = """
    import xcadsession

    result = xcadsession.diff("a", "b")
    change = result["differences"][0]
    a: str = result["versions"]["old"]
    b = change["xcadId"]
    c: str = change["fields"]["IsLocal"]["old"]
    d: int = result["summary"]["instances"]["moved"]
"""


def _mypy(tmp_path, name, code):
    pytest.importorskip("mypy", reason="mypy is not installed (Debian: python3-mypy)")
    script = tmp_path / name
    script.write_text(textwrap.dedent(code), encoding="utf-8")
    package_dir = pathlib.Path(xs.__file__).parent.parent
    env = {"PATH": "/usr/bin:/bin"}
    if str(package_dir) not in site.getsitepackages():
        # A package outside the interpreter's own folders (a build tree): mypy is told where.
        env["MYPYPATH"] = str(package_dir)
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental",
         "--cache-dir", str(tmp_path / "mypy-cache"), str(script)],
        capture_output=True, text=True, timeout=300, env=env,
    )


def test_stubs_type_the_dict_for_mypy_strict(tmp_path):
    checked = _mypy(tmp_path, "typed_use.py", TYPED_USE)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    refused = _mypy(tmp_path, "misuse.py", MISUSE)
    assert refused.returncode == 1, refused.stdout + refused.stderr
    out = refused.stdout
    assert 'misuse.py:6: error: Incompatible types in assignment (expression has type "int", variable has type "str")' in out, out
    assert 'misuse.py:7: error: TypedDict "DiffChange" has no key "xcadId"' in out, out
    assert 'misuse.py:8: error: Incompatible types in assignment (expression has type "bool", variable has type "str")' in out, out
    assert out.count("error:") == 3, out
