#!/usr/bin/env python3
"""Writes the JSON Schemas of the mapping text, one per format version (mapping-v6.schema.json
to mapping-v12.schema.json) and one for a text of any version (mapping.schema.json), from the
table of each version's required keys below; and the schema of `xcadmap check --json`
(xcadmap-check.schema.json), a list of the objects that xcadmap-check-item.schema.json
describes.

The schemas are kept in the repository, as editors and other programs take them from there; run
this script after changing the table or the texts, and commit what it writes. The test
schema_files fails while a committed file differs from what the script writes.

    python3 schema/generate.py            # rewrites the files beside this script
    python3 schema/generate.py --check    # exit 1 when a file is not what it would write
"""

import argparse
import json
import pathlib
import sys

DRAFT = "https://json-schema.org/draft/2020-12/schema"

# The keys each version from 7 on requires beyond "xCADId", "TesmoId", "IsLocal" (and "RefId"
# on instances), as the reader judges them.
RULES = {
    7: {"reference": [], "instance": []},
    8: {"reference": [], "instance": []},
    9: {"reference": ["IsSetXSS"], "instance": []},
    10: {"reference": ["IsSetXSS"], "instance": ["IsSetXSS"]},
    11: {"reference": ["XCADSynchroStamp"], "instance": ["XCADSynchroStamp"]},
    12: {"reference": ["XCADSynchroStamp"], "instance": ["XCADSynchroStamp"]},
}
VERSIONS = [6] + sorted(RULES)

# What no JSON Schema can check; every schema's description ends with it, and the format
# reference (docs/format.md) lists the same rules.
UNCHECKED = (
    "Rules a JSON Schema cannot check, which the reader applies as well: "
    "(1) identifiers are unique: no two references of a text share an \"xCADId\" or a "
    "\"TesmoId\", and no two instances of one reference share an \"xCADId\" or a \"TesmoId\" "
    "(empty identifiers are compared like any other); "
    "(2) a member name appears at most once in an object: the reader takes the first member of "
    "a name, where most JSON tools, validators included, take the last; "
    "(3) \"version\" is written as an integer, without fraction or exponent (12, not 12.0); "
    "(4) the text is UTF-8 without a byte order mark, its strings hold no unpaired surrogate "
    "escape and its numbers fit a double (I-JSON, RFC 7493); "
    "(5) limits: the text (after an envelope is opened) has at most 2147483647 bytes, or what "
    "XCAD_MAX_TEXT_BYTES allows, and nests objects and arrays at most 1000 levels deep. "
    "A text read into a table that already holds entries is also refused when it repeats their "
    "identifiers or adds a second root reference."
)

STAMP_FORMS = (
    "A stamp is read in one of these forms: \"V\", one digit, \":\" and the bare stamp "
    "(\"V3:...\", the form the writer writes); \"V0XSS:\" and the bare stamp (derived from a CE "
    "stamp, version 0); or a bare stamp without a prefix, as older texts hold it, whose version "
    "is 0 when it equals the stamp derived from \"CEStamp\", else 2 with \"IsSetXSS\" true and 1 "
    "without."
)


TYPES = {"xCADId": "string", "TesmoId": "string", "RefId": "string", "IsLocal": "boolean",
         "XCADSynchroStamp": "string", "CEStamp": "string", "IsSetXSS": "boolean",
         "CustomData": "string"}
# What an optional member of another type reads as.
IGNORED_AS = {"XCADSynchroStamp": "absent", "CEStamp": "absent", "IsSetXSS": "false",
              "CustomData": "the text null"}


def member(texts, name, required):
    """The schema of one member: typed when the reader requires it; otherwise of any type, as
    the reader ignores a value of another type (the description says so)."""
    entry = dict(texts[name])
    if required:
        entry["type"] = TYPES[name]
    else:
        entry["description"] += (
            f" Used only when it is a {TYPES[name]}: a value of another type is ignored "
            f"(read as {IGNORED_AS[name]})."
        )
    return entry


def member_texts(instance):
    """The members of a reference or instance node, each with its description."""
    whose = "instance" if instance else "reference"
    return {
        "xCADId": {
            "description": f"Identifier of the {whose} in the CAD session. Any text, the empty "
            "one included; not limited in length when read.",
            "examples": ["bracket.prt:1" if instance else "gearbox.asm"],
        },
        "TesmoId": {
            "description": f"Identifier of the PLM object the {whose} maps to. Any text, the "
            "empty one included.",
            "examples": ["PLM:ins:0101" if instance else "PLM:prd:0001-A"],
        },
        "RefId": {
            "description": "Identifier of the reference the instance is of, kept as data: the "
            "instance belongs to the reference in whose \"Instances\" it stands.",
            "examples": ["gearbox.asm"],
        },
        "IsLocal": {
            "description": "Local flag of the instance."
            if instance
            else "Local flag. The reference whose flag is false is the table's root reference; "
            "a text holds at most one.",
        },
        "XCADSynchroStamp": {
            "description": "Synchronization stamp. " + STAMP_FORMS + " May be empty when "
            "\"CEStamp\" is not.",
            "examples": ["V3:HqqZIJLz6uNRvD/T81Bde/Z8qK5SYWygch71/v/Bu58="],
        },
        "CEStamp": {
            "description": "CE stamp from which a stamp is derived (version 0) when "
            "\"XCADSynchroStamp\" is absent or empty. Never written by the library.",
            "examples": ["CESv1(x'4f2a91')"],
        },
        "IsSetXSS": {
            "description": "Classifies a stamp written without a version: true gives version 2, "
            "false version 1. Never written by the library.",
        },
        "CustomData": {
            "description": "Free text of the integration. Absent, it reads as the four letters "
            "null, which the writer leaves out. Integrations set at most 256 characters; a text "
            "read is not limited.",
            "examples": ["rev=B;owner=drivetrain"],
        },
    }


def has_stamp(defs):
    """A node needs a stamp: a non-empty "XCADSynchroStamp" or a non-empty "CEStamp"."""
    return {"$ref": defs + "stamped"}


def stamped_def():
    return {
        "description": "The node has a stamp: a non-empty string \"XCADSynchroStamp\", or a "
        "non-empty string \"CEStamp\" to derive one from.",
        "anyOf": [
            {
                "required": ["XCADSynchroStamp"],
                "properties": {"XCADSynchroStamp": {"type": "string", "minLength": 1}},
            },
            {
                "required": ["CEStamp"],
                "properties": {"CEStamp": {"type": "string", "minLength": 1}},
            },
        ],
    }


def node(version, instance, defs):
    """The schema of a reference or instance node of versions 7 to 12."""
    texts = member_texts(instance)
    keys = ["xCADId", "TesmoId"] + (["RefId"] if instance else []) + ["IsLocal"]
    required = keys + RULES[version]["instance" if instance else "reference"]
    names = keys + ["XCADSynchroStamp", "CEStamp", "IsSetXSS", "CustomData"]
    properties = {name: member(texts, name, name in required) for name in names}
    if not instance:
        properties["Instances"] = {
            "description": "The instances of the reference, in order. Left out when there is "
            "none.",
            "type": "array",
            "items": {"$ref": defs + "instance"},
        }
    what = "An instance" if instance else "A reference"
    return {
        "title": f"{what} of version {version}",
        "description": f"{what}: required members {', '.join(required)}; members the format "
        "does not name are ignored.",
        "type": "object",
        "required": required,
        "properties": properties,
        "allOf": [has_stamp(defs)],
    }


def document(version, defs):
    """The schema of a whole text of versions 7 to 12."""
    return {
        "type": "object",
        "required": ["version", "References"],
        "properties": {
            "$schema": {"description": "Ignored by the reader: lets an editor find this schema.",
                        "type": "string"},
            "version": {"description": "Format version of the text.", "type": "integer",
                        "const": version},
            "References": {
                "description": "The references of the table, in order; an empty array is an "
                "empty table. At most one has \"IsLocal\" false: the root reference.",
                "type": "array",
                "items": {"$ref": defs + "reference"},
                "contains": {"$ref": defs + "root"},
                "minContains": 0,
                "maxContains": 1,
            },
        },
    }, {
        "reference": node(version, False, defs),
        "instance": node(version, True, defs),
        "root": {
            "description": "A reference with \"IsLocal\" false: the root reference.",
            "type": "object",
            "required": ["IsLocal"],
            "properties": {"IsLocal": {"const": False}},
        },
        "stamped": stamped_def(),
    }


def document_v6(defs):
    """The schema of a whole text of version 6."""
    texts = member_texts(False)
    instance_texts = member_texts(True)
    def stamp_members(t):
        return {name: member(t, name, False) for name in ("XCADSynchroStamp", "CEStamp",
                                                           "IsSetXSS")}

    reference = {
        "title": "The reference of version 6",
        "description": "The reference, named by its XCAD identifier: required member TesmoId "
        "and a stamp; its \"IsLocal\" reads as false and its \"CustomData\" as the empty "
        "text. Other members (\"xCADId\", \"IsLocal\", \"CustomData\", \"Instances\" "
        "included) are ignored.",
        "type": "object",
        "required": ["TesmoId"],
        "properties": {"TesmoId": dict(texts["TesmoId"], type="string"),
                       **stamp_members(texts)},
        "allOf": [has_stamp(defs)],
    }
    instance = {
        "title": "An instance of version 6",
        "description": "An instance of the reference, named by its XCAD identifier: required "
        "members TesmoId, RefId and a stamp; read like the reference.",
        "type": "object",
        "required": ["TesmoId", "RefId"],
        "properties": {"TesmoId": dict(instance_texts["TesmoId"], type="string"),
                       "RefId": dict(instance_texts["RefId"], type="string"),
                       **stamp_members(instance_texts)},
        "allOf": [has_stamp(defs)],
    }
    return {
        "type": "object",
        "required": ["version", "References"],
        "properties": {
            "$schema": {"description": "Ignored by the reader: lets an editor find this schema.",
                        "type": "string"},
            "version": {"description": "Format version of the text.", "type": "integer",
                        "const": 6},
            "References": {
                "description": "At most one reference: the member's name is its XCAD "
                "identifier (not empty), its value the reference. An empty object is an "
                "empty table, and \"RefInstances\" is then not read.",
                "type": "object",
                "maxProperties": 1,
                "propertyNames": {"minLength": 1},
                "additionalProperties": {"$ref": defs + "reference"},
            },
            "RefInstances": {
                "description": "The instances of the one reference: each member's name is an "
                "instance's XCAD identifier (not empty), its value the instance. Optional; "
                "not read when \"References\" is empty.",
            },
        },
        "if": {"properties": {"References": {"minProperties": 1}}},
        "then": {
            "properties": {
                "RefInstances": {
                    "type": "object",
                    "propertyNames": {"minLength": 1},
                    "additionalProperties": {"$ref": defs + "instance"},
                }
            }
        },
    }, {"reference": reference, "instance": instance, "stamped": stamped_def()}


def parts(version, defs):
    return document_v6(defs) if version == 6 else document(version, defs)


def version_schema(version):
    body, definitions = parts(version, "#/$defs/")
    layout = (
        "\"References\" is an object holding the one reference by name, and \"RefInstances\" "
        "its instances by name"
        if version == 6
        else "\"References\" is an array of reference objects, each with its \"Instances\""
    )
    return {
        "$schema": DRAFT,
        "title": f"XCAD mapping text, version {version}",
        "description": f"A mapping table as JSON text of format version {version}: {layout}. "
        "The same text may be stored in the compressed envelope (\"V\", version, \":\", size, "
        "\":\", Base64 of a zlib stream); this schema applies to the JSON text inside. "
        + UNCHECKED,
        **body,
        "$defs": definitions,
    }


def any_version_schema():
    definitions = {}
    branches = []
    for version in VERSIONS:
        prefix = f"v{version}-"
        body, parts_defs = parts(version, f"#/$defs/{prefix}")
        for name, value in parts_defs.items():
            definitions[prefix + name] = value
        definitions[f"v{version}"] = dict(
            {"title": f"XCAD mapping text, version {version}"}, **body)
        branches.append({
            "if": {"properties": {"version": {"const": version}}, "required": ["version"]},
            "then": {"$ref": f"#/$defs/v{version}"},
        })
    return {
        "$schema": DRAFT,
        "title": "XCAD mapping text, any version from 6 to 12",
        "description": "A mapping table as JSON text of format version 6 to 12, checked by the "
        "rules of the version its \"version\" member names (the same rules as "
        "mapping-vN.schema.json). " + UNCHECKED,
        "type": "object",
        "required": ["version"],
        "properties": {"version": {"description": "Format version of the text.",
                                   "type": "integer", "enum": VERSIONS}},
        "allOf": branches,
        "$defs": definitions,
    }


def check_list_schema(folder):
    item = json.loads((folder / "xcadmap-check-item.schema.json").read_text(encoding="utf-8"))
    del item["$schema"]
    return {
        "$schema": DRAFT,
        "title": "xcadmap check --json",
        "description": "What `xcadmap check --json` prints: one object per file, in the order "
        "the files were given (the objects of `check --json-lines`, as a list).",
        "type": "array",
        "items": {"$ref": "#/$defs/result"},
        "$defs": {"result": item},
    }


def texts(folder):
    files = {f"mapping-v{v}.schema.json": version_schema(v) for v in VERSIONS}
    files["mapping.schema.json"] = any_version_schema()
    files["xcadmap-check.schema.json"] = check_list_schema(folder)
    return {name: json.dumps(schema, indent=2, ensure_ascii=False) + "\n"
            for name, schema in files.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when a file differs from what would be written")
    parser.add_argument("--dir", default=str(pathlib.Path(__file__).resolve().parent))
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    stale = []
    for name, text in texts(folder).items():
        path = folder / name
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        print("not what schema/generate.py writes (run it and commit): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
