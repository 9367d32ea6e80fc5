"""Checks of kill9.sh, with python3's plistlib (independent of our codec).

    kill9_check.py snapshot <clip file> <out.json>   the clips on disk now
    kill9_check.py check <before.json> <clip file>   none of them lost
    kill9_check.py picture <seed> <out.png>          a small PNG of its own
"""

import hashlib
import json
import os
import plistlib
import struct
import sys
import zlib


def fingerprints(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        clips = plistlib.load(f)
    if not isinstance(clips, list):
        raise ValueError("the clip file holds no list")
    out = []
    for clip in clips:
        digest = hashlib.sha256()
        for name, data in zip(clip["types"], clip["dates"]):
            digest.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
        out.append(digest.hexdigest())
    return out


def check(before, after):
    # Trimming removes the oldest clips, and only down to twelve; new clips
    # come after the kept ones.
    for k in range(len(before) + 1):
        kept = before[k:]
        if after[:len(kept)] == kept and (k == 0 or len(after) >= 12):
            return "%d clips before, %d after (%d trimmed, %d new)" % (
                len(before), len(after), k, len(after) - len(kept))
    raise ValueError("clips lost: before %s, after %s" % (before, after))


def picture(seed, path):
    rng = hashlib.sha256(seed.encode()).digest()
    width, height = 24, 16
    rows = b"".join(b"\0" + bytes(rng[(x + y) % 32] for x in range(width * 3)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    try:
        if argv[1] == "snapshot":
            with open(argv[3], "w") as f:
                json.dump(fingerprints(argv[2]), f)
        elif argv[1] == "check":
            with open(argv[2]) as f:
                before = json.load(f)
            print(check(before, fingerprints(argv[3])))
        elif argv[1] == "picture":
            picture(argv[2], argv[3])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except Exception as error:
        print("%s: %s" % (type(error).__name__, error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
