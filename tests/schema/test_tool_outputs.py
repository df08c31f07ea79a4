"""Every machine output that the tool's tests produced in this run (kept by their RunTool in
XCADMAP_JSON_OUTPUTS) against the schema of its command."""

import json
import os
import pathlib

from jsonschema import Draft202012Validator

from schema_support import load_schema

# The schema of each command's output; --json-lines prints one check-item object per line.
SCHEMAS = {("check", ".json"): "xcadmap-check", ("check", ".jsonl"): "xcadmap-check-item",
           ("show", ".json"): "xcadmap-show", ("diff", ".json"): "xcadmap-diff",
           ("find", ".json"): "xcadmap-find", ("find", ".jsonl"): "xcadmap-find"}


def documents(path):
    text = path.read_text(encoding="utf-8")
    if path.suffix == ".jsonl":
        return [json.loads(line) for line in text.splitlines() if line.strip()]
    return [json.loads(text)]


def test_every_kept_output_matches_its_schema():
    folder = pathlib.Path(os.environ["XCADMAP_JSON_OUTPUTS"])
    outputs = sorted(folder.iterdir()) if folder.is_dir() else []
    validators = {name: Draft202012Validator(load_schema(name)) for name in set(SCHEMAS.values())}
    seen = set()
    faults = []
    for path in outputs:
        command = path.name.split("-")[0]
        schema = SCHEMAS.get((command, path.suffix))
        assert schema, f"no schema for the output {path.name}"
        seen.add(command)
        for document in documents(path):
            for error in validators[schema].iter_errors(document):
                faults.append(f"{path.name} against {schema}: {error.message} at "
                              f"{list(error.absolute_path)}")
    assert not faults, "\n".join(faults[:20])
    # The tool's tests run these commands with --json: none kept means the keeping broke.
    assert {"check", "show", "diff"} <= seen, f"outputs kept in {folder}: {seen}"
