"""The schemas against the library's reader over generated texts of every version: a text its
version's schema accepts is read by the library unless it breaks one of the rules no schema can
check, and a text the library reads is accepted by its schema.

The texts come from a seeded grammar (mapping_texts.py), so every run checks the same texts;
XCAD_SCHEMA_TEXTS and XCAD_SCHEMA_SEED choose other ones when exploring. The library reads them
through `xcadmap check --json`, in batches.
"""

import base64
import json
import os
import re
import subprocess
import zlib

import pytest
from jsonschema import Draft202012Validator

from mapping_texts import Grammar, Loaded, repeated_identifiers
from schema_support import load_schema, tool

COUNT = int(os.environ.get("XCAD_SCHEMA_TEXTS", "4000"))
SEED = int(os.environ.get("XCAD_SCHEMA_SEED", "25"))
BATCH = 500


def library_reads(paths):
    """Whether the library reads each text, from one `xcadmap check --json` per batch."""
    verdicts = {}
    for start in range(0, len(paths), BATCH):
        batch = paths[start:start + BATCH]
        run = subprocess.run([tool(), "check", "--json", "-j", "2", *batch],
                             capture_output=True, check=False)
        assert run.returncode in (0, 1), run.stderr.decode(errors="replace")[:2000]
        for item in json.loads(run.stdout):
            verdicts[item["file"]] = item["ok"]
    return verdicts


@pytest.fixture(scope="module")
def validators():
    one = {v: Draft202012Validator(load_schema(f"mapping-v{v}")) for v in range(6, 13)}
    return one, Draft202012Validator(load_schema("mapping"))


def test_schemas_and_reader_agree(tmp_path, validators):
    per_version, any_version = validators
    grammar = Grammar(SEED)
    texts = [grammar.text() for _ in range(COUNT)]
    paths = []
    for i, text in enumerate(texts):
        path = tmp_path / f"t{i:05}.json"
        path.write_bytes(text.encode("utf-8", "surrogatepass"))
        paths.append(str(path))
    # Every tenth text of versions 7 to 12 also in the envelope, as the format reference
    # describes it: the library reads it exactly when it reads the plain text.
    wrapped = {}
    for i, text in enumerate(texts):
        match = re.search(r'"version" ?: ?(\d+)[,}\n ]', text)
        if i % 10 or not match or not 7 <= int(match.group(1)) <= 12:
            continue
        data = text.encode("utf-8", "surrogatepass")
        path = tmp_path / f"t{i:05}.envelope.txt"
        path.write_text(f"V{match.group(1)}:{len(data)}:"
                        + base64.b64encode(zlib.compress(data)).decode("ascii"))
        wrapped[paths[i]] = str(path)
    reads = library_reads(paths + list(wrapped.values()))
    differ = [p for p, envelope in wrapped.items() if reads[p] != reads[envelope]]
    assert len(wrapped) > COUNT // 20 and not differ, (len(wrapped), differ[:5])

    faults = []
    tally = {"read": 0, "refused": 0, "excused": 0}
    for path, text in zip(paths, texts):
        loaded = Loaded(text)
        accepted = loaded.ok and any_version.is_valid(loaded.data)
        version = loaded.data.get("version") if loaded.ok and isinstance(loaded.data, dict) else None
        if type(version) in (int, float) and version in range(6, 13):
            # The schema of the text's version and the one of every version agree.
            own = per_version[int(version)].is_valid(loaded.data)
            if own != accepted:
                faults.append((text, f"mapping-v{int(version)} says {own}, mapping says "
                               f"{accepted}"))
        elif accepted:
            faults.append((text, "accepted by mapping.schema.json without a version 6 to 12"))
        broken = list(loaded.broken)
        if accepted and repeated_identifiers(loaded.data):
            broken.append("identifiers repeated")
        read = reads[path]
        tally["read" if read else "refused"] += 1
        if read and not accepted:
            faults.append((text, "read by the library, refused by the schema"))
        elif accepted and not read and not broken:
            faults.append((text, "accepted by the schema, refused by the library, "
                           "breaking no listed rule"))
        elif accepted and not read:
            tally["excused"] += 1
        elif read and broken:
            faults.append((text, f"read by the library although it breaks: {broken}"))
    shown = "\n".join(f"- {why}:\n  {text[:600]}" for text, why in faults[:15])
    assert not faults, f"{len(faults)} disagreements over {COUNT} texts:\n{shown}"
    # The grammar must keep drawing both kinds and texts that only the listed rules refuse.
    assert tally["read"] > COUNT // 5 and tally["refused"] > COUNT // 5, tally
    assert tally["excused"] > 0, tally
