"""Stored texts across the languages: the bundled examples, xcadmap and a C++ program of the
library, the read refusals, diff and the stamps."""

import json
import os
import re
import subprocess
import sys

import pytest

import xcadsession as xs
from conftest import clean_environment
from test_tables import entries, sample_table

EXAMPLES = [
    ("v6_assembly.json", 6),
    ("v7_assembly.json", 7),
    ("v8_assembly.json", 8),
    ("v9_assembly.json", 9),
    ("v10_assembly.json", 10),
    ("v11_assembly.json", 11),
    ("v12_assembly.json", 12),
    ("v12_assembly.envelope.txt", 12),
]


def show_summary(xcadmap, path):
    out = xcadmap("show", path).stdout.decode()
    return {key: value for key, value in re.findall(r"^(references|instances|root reference|format version): (.*)$", out, re.M)}


def summary(table):
    return {
        "format version": str(table.version),
        "references": str(len(table.references)),
        "instances": str(sum(len(r.instances) for r in table.references)),
        "root reference": table.root.xcad_id if table.root else "(none)",
    }


@pytest.mark.parametrize("name, version", EXAMPLES)
def test_every_example_version_reads_as_in_xcadmap(examples, xcadmap, tmp_path, name, version):
    table = xs.load_file(examples / name)
    assert table.version == version
    assert summary(table) == show_summary(xcadmap, examples / name)
    # Upgraded by the writer: current version, same entries, and xcadmap finds no difference.
    upgraded = tmp_path / "upgraded.txt"
    table.save(upgraded)
    assert xs.load_file(upgraded).version == xs.CURRENT_VERSION
    assert entries(xs.load_file(upgraded)) == entries(table)
    assert xcadmap("diff", examples / name, upgraded).returncode == 0


@pytest.mark.parametrize("name", ["v12_assembly.json", "v12_assembly.envelope.txt"])
@pytest.mark.parametrize(
    "tail, reads",
    [
        (b"", True),
        (b"\n", True),
        (b"\r\n", True),
        (b" \t\n\n", True),
        (b"\v", False),
        (b"\f", False),
        (b"\v\n", False),
    ],
)
def test_trailing_bytes_of_a_file_read_alike_in_xcadmap_and_load_file(
    examples, xcadmap, tmp_path, name, tail, reads
):
    # One rule for the file's end: JSON white space is no part of the stored text, anything else
    # is, and the library judges it.
    path = tmp_path / name
    path.write_bytes((examples / name).read_bytes().rstrip(b" \t\r\n") + tail)
    checked = xcadmap("check", path)
    assert (checked.returncode == 0) == reads, checked.stdout
    if reads:
        assert len(xs.load_file(path).references) == 4
    else:
        with pytest.raises(xs.MappingError):
            xs.load_file(path)


def test_text_written_in_python_opens_in_xcadmap_and_in_cxx(xcadmap, cxx_peer, tmp_path):
    table = sample_table()
    for envelope in (True, False):
        path = tmp_path / f"python-{envelope}.txt"
        table.save(path, envelope=envelope)
        assert xcadmap("check", path).stdout.decode() == f"{path}: OK\n"
        assert show_summary(xcadmap, path) == summary(table)
        read = cxx_peer("read", path)
        assert read.returncode == 0
        assert peer_lines(read) == python_lines(table)


def test_text_written_in_cxx_opens_in_python_and_back(cxx_peer, tmp_path):
    written = tmp_path / "cxx.txt"
    assert cxx_peer("write", written).returncode == 0
    table = xs.load_file(written)
    assert entries(table) == [
        dict(xcad_id="moteur.asm", tesmo_id="PLM:prd:µ-01", stamp="QUJDREVG", stamp_version=3,
             custom_data="révision=B", is_local=False),
        dict(xcad_id="écrou.prt:1", tesmo_id="PLM:ins:1", stamp="TU5PUFFS", stamp_version=2,
             custom_data="", is_local=True, ref_id="moteur.asm"),
        dict(xcad_id="écrou.prt:2", tesmo_id="PLM:ins:2", stamp="U1RVVldY", stamp_version=3,
             custom_data="côté=gauche", is_local=False, ref_id="moteur.asm"),
        dict(xcad_id="écrou.prt", tesmo_id="PLM:prd:螺母", stamp="R0hJSktM", stamp_version=0,
             custom_data="null", is_local=True),
    ]
    back = tmp_path / "back.txt"
    table.save(back)
    assert peer_lines(cxx_peer("read", back)) == peer_lines(cxx_peer("read", written))


def peer_lines(completed):
    lines = completed.stdout.decode().splitlines()
    assert lines[0] == "status\t0"
    return lines[1:]


def python_lines(table):
    def line(kind, e, extra=()):
        flag = "true" if e.is_local else "false"
        return "\t".join([kind, e.xcad_id, e.tesmo_id, e.stamp, str(e.stamp_version),
                          e.custom_data, flag, *extra])

    out = []
    for reference in table.references:
        out.append(line("R", reference))
        out.extend(line("I", i, [i.ref_id]) for i in reference.instances)
    return out


REF = '{{"xCADId": "{x}", "TesmoId": "{t}", "IsLocal": {l}, "XCADSynchroStamp": "V3:QQ=="}}'


def document(*references, version=12):
    return '{"version": %d, "References": [%s]}' % (version, ", ".join(references))


# Each row: a text, the words its reason holds, the element at fault, the 1-based line.
REFUSALS = [
    ("not JSON", "{ nope", [], "", 1),
    ("version 13", document(version=13), ["13"], "", 0),
    ("version 5", document(version=5), ["5"], "", 0),
    ("no version", '{"References": []}', ["version"], "", 0),
    (
        "missing key",
        document(REF.format(x="A", t="T-A", l="true"), '{"xCADId": "B", "TesmoId": "T-B", "XCADSynchroStamp": "V3:QQ=="}'),
        ["IsLocal", "B"],
        "B",
        0,
    ),
    (
        "same PLM identifier",
        document(REF.format(x="A", t="T-A", l="true"), REF.format(x="B", t="T-A", l="true")),
        ["T-A"],
        "B",
        0,
    ),
    (
        "same XCAD identifier, non-ASCII",
        document(REF.format(x="écrou", t="T-A", l="true"), REF.format(x="écrou", t="T-B", l="true")),
        ["écrou"],
        "écrou",
        0,
    ),
    (
        "syntax error on line 4",
        '{\n  "version": 12,\n  "References": [\n    {"xCADId": "A",, }\n  ]\n}',
        [],
        "",
        4,
    ),
    ("invalid UTF-8", b'{"version": 12, "References": [{"xCADId": "\xff"}]}', [], "", 1),
    ("damaged envelope", "V12:40:eJyrVipLLSrOzM9TslIyNDJR0lEqSi0pLcp", ["envelope"], "", 0),
]


@pytest.mark.parametrize("label, text, words, xcad_id, line", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_read_refusals_raise_mapping_error(label, text, words, xcad_id, line):
    with pytest.raises(xs.MappingError) as caught:
        xs.load(text)
    error = caught.value
    assert error.status < 0 and error.reason
    assert error.reason in str(error) and error.reason[0].isupper()
    assert isinstance(error.kind, xs.ErrorKind)
    assert all(word in error.reason for word in words), error.reason
    assert error.xcad_id == xcad_id
    if line:
        assert (error.line, error.column > 0, error.offset >= 0) == (line, True, True)


# Each row: a text and the kind of its refusal.
READ_KINDS = [(text, kind) for text, kind in [
    ("{ nope", "not-json"),
    (b'{"version": 12, "References": [{"xCADId": "\xff"}]}', "not-json"),
    ("", "not-json"),
    ("V12:40:eJyrVipLLSrOzM9TslIyNDJR0lEqSi0pLcp", "damaged-envelope"),
    (document(version=13), "unsupported-version"),
    ('{"References": []}', "unsupported-version"),
    (document('{"xCADId": "B", "TesmoId": "T-B", "XCADSynchroStamp": "V3:QQ=="}'), "missing-key"),
    ('{"version": 12, "References": {}}', "wrong-type"),
    ("[12]", "wrong-type"),
    (document(REF.format(x="A", t="T-A", l="true"), REF.format(x="A", t="T-B", l="true")), "duplicate-id"),
    (document(REF.format(x="A", t="T-A", l="false"), REF.format(x="B", t="T-B", l="false")), "second-root"),
]]


@pytest.mark.parametrize("text, kind", READ_KINDS, ids=[k for _, k in READ_KINDS])
def test_read_refusals_carry_their_kind(text, kind):
    with pytest.raises(xs.MappingError) as caught:
        xs.load(text)
    assert caught.value.kind == kind and isinstance(caught.value.kind, xs.ErrorKind)
    assert f"[{kind}, status" in str(caught.value)


def test_a_text_over_the_read_limit_is_refused_as_over_limit():
    script = (
        "import xcadsession as xs\n"
        "try:\n"
        "    xs.load(xs.Table().dumps(envelope=False) + ' ' * 100)\n"
        "except xs.MappingError as error:\n"
        "    print(error.kind.value)\n"
    )
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=60,
                         env=clean_environment(XCAD_MAX_TEXT_BYTES="64"), check=True)
    assert out.stdout.decode().split() == ["over-limit"]


def test_mapping_errors_pickle_with_their_kind():
    import pickle

    with pytest.raises(xs.MappingError) as caught:
        sample_table().add_reference(xs.Reference("second", "T-second"))
    again = pickle.loads(pickle.dumps(caught.value))
    assert type(again) is xs.MappingError and str(again) == str(caught.value)
    assert (again.kind, again.xcad_id, again.status) == (xs.ErrorKind.SECOND_ROOT, "second", xs.E_FAIL)
    assert xs.ErrorKind.SECOND_ROOT == "second-root" and str(xs.ErrorKind.NOT_JSON) == "not-json"
    assert xs.MappingError("Refused.", kind="a kind this package does not know").kind == "other"


DIFF_PAIRS = [
    ("examples", "v8_assembly.json", "v12_assembly.json"),
    ("examples", "v6_assembly.json", "v12_assembly.envelope.txt"),
    ("examples", "v12_assembly.json", "v12_assembly.envelope.txt"),
    ("data", "v12_small.json", "v12_changed.json"),
    ("data", "v12_small.json", "v12_escapes.json"),
    ("data", "v12_changed.json", "v12_empty.json"),
]


@pytest.mark.parametrize("folder, old, new", DIFF_PAIRS)
def test_diff_equals_xcadmap_diff_json(examples, source_dir, xcadmap, folder, old, new):
    base = examples if folder == "examples" else source_dir / "tests/tools/xcadmap/data"
    old_path, new_path = str(base / old), str(base / new)
    expected = json.loads(xcadmap("diff", "--json", old_path, new_path).stdout)
    assert xs.diff(old_path, new_path) == expected
    tables = xs.diff(xs.load_file(old_path), xs.load_file(new_path))
    assert (tables["old"], tables["new"]) == (None, None)
    assert {**tables, "old": old_path, "new": new_path} == expected


STAMPS = [
    {"Name": "Bracket", "Material": "Steel", "Finish": None},
    {"A": "xyz", "B": None, "C": "7"},
    {"Désignation": "écrou M6", "Matière": "acier; 螺母"},
    {"Empty": ""},
    {"Unset": None},
]


@pytest.mark.parametrize("params", STAMPS)
def test_stamps_equal_xcadmap_stamp(xcadmap, params):
    arguments = [name if value is None else f"{name}={value}" for name, value in params.items()]
    assert xs.stamp(params) == xcadmap("stamp", *arguments).stdout.decode().strip()


@pytest.mark.parametrize("ce", ["CESv1(x'0102')", "", "é"])
def test_ce_stamp_equals_xcadmap_stamp(xcadmap, ce):
    expected = xcadmap("stamp", "--ce", ce).stdout.decode().strip()
    assert xs.ce_stamp(ce) == expected and expected.startswith("V0XSS:")


# Records every change of os.environ (even one undone later) while xcadsession is imported and
# computes a stamp, and prints the stamp, the changes and whether the environment is as before.
ENVIRONMENT_SPY = """
import os
changes = []
environ_class = type(os.environ)
for name in ("__setitem__", "__delitem__"):
    def spy(self, key, *value, _real=getattr(environ_class, name), _name=name):
        changes.append((_name, key))
        return _real(self, key, *value)
    setattr(environ_class, name, spy)
before = dict(os.environ)
import xcadsession
print(xcadsession.stamp({"A": "xyz"}))
print(changes)
print(dict(os.environ) == before)
"""


def test_stamps_need_no_setting_and_leave_the_environment_alone():
    out = subprocess.run([sys.executable, "-c", ENVIRONMENT_SPY], capture_output=True, check=True,
                         env=clean_environment(), timeout=60).stdout.decode().splitlines()
    assert len(out[0]) == 44 and out[1:] == ["[]", "True"]
    with pytest.raises(TypeError):
        xs.stamp({"A": 7})


def migration_script(source_dir):
    readme = (source_dir / "README.md").read_text(encoding="utf-8")
    section = readme.split("### Migration script", 1)[1]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


def test_readme_migration_script_on_examples(source_dir, examples, tmp_path):
    script = migration_script(source_dir)
    assert len(script.strip().splitlines()) <= 10
    folder = tmp_path / "texts"
    folder.mkdir()
    for name, _ in EXAMPLES:
        (folder / name).write_bytes((examples / name).read_bytes())
    (folder / "broken.json").write_text('{"version": 13, "References": []}')
    out_folder = tmp_path / "upgraded"
    out_folder.mkdir()
    completed = subprocess.run([sys.executable, "-c", script, str(folder), str(out_folder)], capture_output=True,
                               env=clean_environment(), timeout=120, check=True)
    out = completed.stdout.decode().splitlines()
    assert out[-1] == "8 ok, 6 upgraded, 1 refused"
    assert any(line.startswith("broken.json: ") for line in out)
    for name, version in EXAMPLES:
        upgraded = out_folder / name
        assert upgraded.exists() == (version < 12)
        if upgraded.exists():
            assert xs.load_file(upgraded).version == 12
            assert xs.diff(folder / name, upgraded)["equal"]


def test_documentation_and_stubs_cover_the_api(source_dir):
    import ast
    import pydoc

    assert xs.__version__ == re.search(
        r"project\(XCADSession VERSION ([0-9.]+)", (source_dir / "CMakeLists.txt").read_text()
    ).group(1)
    for name in xs.__all__:
        obj = getattr(xs, name)
        if callable(obj):
            assert obj.__doc__, name
        if isinstance(obj, type):
            for member, value in vars(obj).items():
                if not member.startswith("_") and not value.__doc__:
                    pytest.fail(f"{name}.{member} has no docstring")
    assert "load_file" in pydoc.render_doc(xs, renderer=pydoc.plaintext)
    stubs = ast.parse((source_dir / "python/xcadsession/__init__.pyi").read_text())
    stubbed = {getattr(node, "name", None) for node in stubs.body} | {
        target.id for node in stubs.body if isinstance(node, ast.AnnAssign) for target in [node.target]
    }
    assert set(xs.__all__) <= stubbed


def test_the_module_under_test_is_the_installed_wheel():
    import importlib.metadata
    import pathlib

    venv = os.environ.get("XCAD_WHEEL_VENV")
    if not venv:
        pytest.skip("XCAD_WHEEL_VENV is not set (run the tests through ctest)")
    assert pathlib.Path(xs.__file__).resolve().is_relative_to(pathlib.Path(venv).resolve())
    assert importlib.metadata.version("xcadsession") == xs.__version__
    # The library that the module runs on is the wheel's own, beside it.
    maps = pathlib.Path("/proc/self/maps").read_text().splitlines()
    libraries = {line.split()[-1] for line in maps if "libXCADSession" in line}
    assert libraries == {str(pathlib.Path(xs.__file__).resolve().parent / "libXCADSession.so.1")}
