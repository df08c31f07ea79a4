"""What the schema tests share: where the schemas, the examples and the tool are."""

import json
import os
import pathlib

SOURCE_DIR = pathlib.Path(os.environ.get("XCAD_SOURCE_DIR")
                          or pathlib.Path(__file__).resolve().parents[2])
SCHEMA_DIR = SOURCE_DIR / "schema"
EXAMPLES_DIR = SOURCE_DIR / "examples"


def load_schema(name):
    return json.loads((SCHEMA_DIR / f"{name}.schema.json").read_text(encoding="utf-8"))


def tool():
    path = os.environ.get("XCADMAP")
    assert path, "XCADMAP names the xcadmap program to run"
    return path
