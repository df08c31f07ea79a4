"""The schema files themselves, the bundled examples against them, the format reference's copies
of the examples, and the schemas that `xcadmap schema` prints."""

import base64
import json
import re
import subprocess
import sys
import zlib

import pytest
from jsonschema import Draft202012Validator

from schema_support import EXAMPLES_DIR, SCHEMA_DIR, SOURCE_DIR, load_schema, tool

VERSIONS = range(6, 13)
# In the order `xcadmap schema` lists them: by name, versions in their natural order.
NAMES = sorted((p.name[:-len(".schema.json")] for p in SCHEMA_DIR.glob("*.schema.json")),
               key=lambda name: re.sub(r"-v(\d)$", r"-v0\1", name))


def test_every_file_is_a_schema_of_draft_2020_12():
    assert len(NAMES) >= 13, NAMES
    for name in NAMES:
        schema = load_schema(name)
        Draft202012Validator.check_schema(schema)
        assert schema["$schema"] == "https://json-schema.org/draft/2020-12/schema", name
        assert schema.get("title") and schema.get("description"), name


def test_the_mapping_schemas_name_what_they_cannot_check():
    for name in ["mapping"] + [f"mapping-v{v}" for v in VERSIONS]:
        description = load_schema(name)["description"]
        for rule in ("identifiers are unique", "at most once in an object", "limits"):
            assert rule in description, (name, rule)


def test_the_generated_schemas_are_current():
    run = subprocess.run([sys.executable, str(SCHEMA_DIR / "generate.py"), "--check"],
                         capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stdout + run.stderr


def open_envelope(text):
    match = re.match(r"V(\d+):(\d+):", text)
    assert match, text[:40]
    inner = zlib.decompress(base64.b64decode(text[match.end():], validate=True))
    assert len(inner) == int(match.group(2))
    return int(match.group(1)), inner.decode("utf-8")


def example_texts():
    """Every mapping text of examples/ as (name, JSON text), envelopes opened."""
    texts = []
    for path in sorted(EXAMPLES_DIR.iterdir()):
        if path.suffix == ".json":
            texts.append((path.name, path.read_text(encoding="utf-8")))
        elif path.name.endswith(".envelope.txt"):
            version, inner = open_envelope(path.read_text(encoding="utf-8").strip())
            assert json.loads(inner)["version"] == version, path.name
            texts.append((path.name, inner))
    return texts


def test_examples_hold_one_small_text_per_version_that_its_schema_accepts():
    any_version = Draft202012Validator(load_schema("mapping"))
    versions = set()
    for name, text in example_texts():
        document = json.loads(text)
        version = document["version"]
        versions.add(version)
        for schema in (f"mapping-v{version}", "mapping"):
            errors = [e.message for e in Draft202012Validator(load_schema(schema))
                      .iter_errors(document)]
            assert not errors, (name, schema, errors)
        assert any_version.is_valid(document)
        assert len(text.encode("utf-8")) < 4096, f"{name} is not a small example"
    assert versions == set(VERSIONS)
    for version in VERSIONS:
        assert (EXAMPLES_DIR / f"v{version}_assembly.json").is_file()


def test_the_library_reads_every_example():
    paths = [str(p) for p in sorted(EXAMPLES_DIR.iterdir())
             if p.suffix == ".json" or p.name.endswith(".envelope.txt")]
    run = subprocess.run([tool(), "check", "--json", *paths], capture_output=True, check=False)
    results = json.loads(run.stdout)
    assert [r["ok"] for r in results] == [True] * len(paths), results


def test_the_format_reference_shows_each_example_as_it_is():
    reference = (SOURCE_DIR / "docs" / "format.md").read_text(encoding="utf-8")
    for version in VERSIONS:
        name = f"v{version}_assembly.json"
        text = (EXAMPLES_DIR / name).read_text(encoding="utf-8").rstrip("\n")
        block = re.search(r"<!-- example: " + re.escape(name) + r" -->\s*```json\n(.*?)\n```",
                          reference, re.S)
        assert block, f"docs/format.md shows no example {name}"
        assert block.group(1) == text, f"docs/format.md shows another {name}"


def test_the_tool_prints_every_schema_as_it_is_installed():
    run = subprocess.run([tool(), "schema"], capture_output=True, text=True, check=True)
    assert run.stdout.split() == NAMES
    for name in NAMES:
        printed = subprocess.run([tool(), "schema", name], capture_output=True, check=True)
        assert printed.stdout == (SCHEMA_DIR / f"{name}.schema.json").read_bytes(), name


@pytest.mark.parametrize("name", ["mapping-v13", "", "mapping-v12.schema"])
def test_the_tool_refuses_an_unknown_schema_name(name):
    run = subprocess.run([tool(), "schema", name], capture_output=True, text=True, check=False)
    assert run.returncode == 2 and run.stdout == "" and "schema" in run.stderr, run
