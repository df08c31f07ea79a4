#!/usr/bin/env python3
"""Opens or makes a mapping envelope with the standard zlib and base64 modules.

  envelope_interop.py open FILE   prints the JSON text inside the envelope held in FILE
  envelope_interop.py make FILE   prints the envelope of the JSON text held in FILE
"""
import base64
import json
import re
import sys
import zlib


def open_envelope(text):
    match = re.match(r"V(\d+):(\d+):", text)
    if not match:
        raise SystemExit("not an envelope")
    data = zlib.decompress(base64.b64decode(text[match.end():], validate=True))
    if len(data) != int(match.group(2)):
        raise SystemExit("size mismatch")
    return data.decode("utf-8")


def make_envelope(text):
    data = text.encode("utf-8")
    version = json.loads(text)["version"]
    return "V%d:%d:%s" % (version, len(data), base64.b64encode(zlib.compress(data, 9)).decode())


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    out = open_envelope(text) if mode == "open" else make_envelope(text)
    sys.stdout.write(out)


if __name__ == "__main__":
    main()
