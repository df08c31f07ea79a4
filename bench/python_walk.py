#!/usr/bin/env python3
"""Walking every field of every entry of a table read by xcadsession, next to the same walk over
the dicts that json.loads gives for the same text.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_walk.py [ENTRIES]

ENTRIES (default 200,000) counts references and instances, one reference for every nine
instances (the text of bench/python_read.py). The walk reads, for each reference, its six fields
and its instance list, and for each instance its seven fields. Prints the best of seven rounds
of each walk, interleaved, and their ratio (the module's time over the dicts'); exits with status
1 when the ratio is above the aim (2.0, or the second argument).
"""

import json
import sys
import time

import xcadsession

from python_read import make_text

REFERENCE_KEYS = ("xCADId", "TesmoId", "XCADSynchroStamp", "CustomData", "IsLocal")
INSTANCE_KEYS = REFERENCE_KEYS + ("RefId",)


def walk_table(table):
    count = 0
    for reference in table.references:
        reference.xcad_id, reference.tesmo_id, reference.stamp, reference.stamp_version
        reference.custom_data, reference.is_local
        count += 1
        for instance in reference.instances:
            instance.xcad_id, instance.tesmo_id, instance.stamp, instance.stamp_version
            instance.custom_data, instance.is_local, instance.ref_id
            count += 1
    return count


def walk_dicts(document):
    count = 0
    get = dict.get
    for reference in document["References"]:
        # The stamp's version is part of the stored stamp text: read it as a field of its own.
        get(reference, "xCADId"), get(reference, "TesmoId"), get(reference, "XCADSynchroStamp")
        get(reference, "XCADSynchroStamp"), get(reference, "CustomData"), get(reference, "IsLocal")
        count += 1
        for instance in reference["Instances"]:
            get(instance, "xCADId"), get(instance, "TesmoId"), get(instance, "XCADSynchroStamp")
            get(instance, "XCADSynchroStamp"), get(instance, "CustomData")
            get(instance, "IsLocal"), get(instance, "RefId")
            count += 1
    return count


def timed(action, argument):
    start = time.perf_counter()
    count = action(argument)
    return time.perf_counter() - start, count


def main():
    entries = int(sys.argv[1]) if len(sys.argv) > 1 else 200_000
    aim = float(sys.argv[2]) if len(sys.argv) > 2 else 2.0
    text = make_text(entries)
    table = xcadsession.load(text)
    document = json.loads(text)
    module_best = dicts_best = float("inf")
    for _ in range(7):
        elapsed, count = timed(walk_table, table)
        assert count == entries
        module_best = min(module_best, elapsed)
        elapsed, count = timed(walk_dicts, document)
        assert count == entries
        dicts_best = min(dicts_best, elapsed)
    ratio = module_best / dicts_best
    print(f"walk of every field, {entries} entries")
    print(f"json.loads dicts: {dicts_best * 1000:.0f} ms")
    print(f"xcadsession:      {module_best * 1000:.0f} ms")
    verdict = "met" if ratio <= aim else "MISSED"
    print(f"ratio: {ratio:.2f}x (aim: at most {aim:.1f}x, {verdict})")
    return 0 if ratio <= aim else 1


if __name__ == "__main__":
    sys.exit(main())
