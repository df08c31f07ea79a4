#!/usr/bin/python3
"""Python standard library figures for the interchange aims, on the text the bench hands over.

Usage: python_reference.py ENVELOPE_FILE [REPEATS]

Reads the envelope "V<version>:<size>:<base64>" from the file and prints one line of JSON:
- read_ms: Base64 decoding, zlib inflating and json.loads of the envelope (best of REPEATS);
- write_ms: json.dumps (compact) of the parsed document, zlib.compress at level 6, Base64
  encoding and the prefix (best of REPEATS);
- zlib6_bytes: the size of zlib.compress at level 6 of the JSON text;
- opened: whether the envelope's payload opens with zlib and gives exactly the announced size.
"""
import base64
import json
import sys
import time
import zlib


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with open(path, "rb") as stream:
        envelope = stream.read()
    first = envelope.index(b":")
    second = envelope.index(b":", first + 1)
    announced = int(envelope[first + 1:second])
    payload = envelope[second + 1:]

    read_best = None
    document = None
    text = b""
    for _ in range(repeats):
        start = time.perf_counter()
        text = zlib.decompress(base64.b64decode(payload))
        document = json.loads(text)
        elapsed = time.perf_counter() - start
        read_best = elapsed if read_best is None else min(read_best, elapsed)

    write_best = None
    for _ in range(repeats):
        start = time.perf_counter()
        written = json.dumps(document, separators=(",", ":"), ensure_ascii=False).encode()
        encoded = base64.b64encode(zlib.compress(written, 6))
        result = b"V%d:%d:" % (document["version"], len(written)) + encoded
        elapsed = time.perf_counter() - start
        write_best = elapsed if write_best is None else min(write_best, elapsed)
    del result

    print(json.dumps({
        "read_ms": read_best * 1000.0,
        "write_ms": write_best * 1000.0,
        "zlib6_bytes": len(zlib.compress(text, 6)),
        "opened": len(text) == announced,
    }))


if __name__ == "__main__":
    main()
