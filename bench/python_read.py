#!/usr/bin/env python3
"""Reading a large envelope into an xcadsession.Table, next to Python's own base64 + zlib +
json.loads on the same text.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_read.py [ENTRIES]

ENTRIES (default 200,000) counts references and instances: one reference for every nine
instances. Prints the best of seven runs of each, taken in turns, and their ratio (the module's time over
Python's); exits with status 1 when the ratio is above the aim (0.35).
"""

import base64
import hashlib
import json
import sys
import time
import zlib

import xcadsession

AIM = 0.35  # the module's time over Python's, at most


def digest(text):
    """A stamp as the library makes them: the Base64 text of a SHA-256 digest."""
    return base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def make_text(entries):
    references = []
    per_reference = 10
    for r in range(entries // per_reference):
        ref_id = f"assembly-{r:06d}.asm"
        instances = [
            {
                "xCADId": f"{ref_id}/part-{i}.prt:{i}",
                "TesmoId": f"PLM:ins:{r:06d}-{i}",
                "RefId": ref_id,
                "IsLocal": i % 2 == 0,
                "XCADSynchroStamp": "V3:" + digest(f"instance {r} {i}"),
                "CustomData": f"rev={i}",
            }
            for i in range(per_reference - 1)
        ]
        references.append(
            {
                "xCADId": ref_id,
                "TesmoId": f"PLM:prd:{r:06d}",
                "IsLocal": r != 0,
                "XCADSynchroStamp": "V3:" + digest(f"reference {r}"),
                "Instances": instances,
            }
        )
    return json.dumps({"version": 12, "References": references})


def best_of_turns(runs, *actions):
    """The best time of each action over `runs` rounds, the actions taking turns within each
    round: this machine's speed drifts over seconds, so the two figures are only compared when
    measured in the same rounds."""
    best = [float("inf")] * len(actions)
    for _ in range(runs):
        for index, action in enumerate(actions):
            start = time.perf_counter()
            result = action()
            best[index] = min(best[index], time.perf_counter() - start)
            del result
    return best


def python_read(envelope):
    # "V<version>:<size>:<base64 of the zlib stream>"
    payload = envelope.split(":", 2)[2]
    return json.loads(zlib.decompress(base64.b64decode(payload)))


def main():
    entries = int(sys.argv[1]) if len(sys.argv) > 1 else 200_000
    envelope = xcadsession.load(make_text(entries)).dumps()  # the library's own envelope
    table = xcadsession.load(envelope)
    count = sum(1 + len(r.instances) for r in table.references)
    assert count == entries and python_read(envelope)["version"] == 12
    python_time, module_time = best_of_turns(
        7, lambda: python_read(envelope), lambda: xcadsession.load(envelope)
    )
    print(f"envelope: {entries} entries, {len(envelope) / 1e6:.1f} MB")
    print(f"Python base64 + zlib + json.loads: {python_time * 1000:.0f} ms")
    print(f"xcadsession.load:                  {module_time * 1000:.0f} ms")
    ratio = module_time / python_time
    verdict = "met" if ratio <= AIM else "MISSED"
    print(f"ratio: {ratio:.2f} (aim: at most {AIM:.2f}, {verdict})")
    return 0 if ratio <= AIM else 1


if __name__ == "__main__":
    sys.exit(main())
