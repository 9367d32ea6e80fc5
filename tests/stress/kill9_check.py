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


TORN = {"bytes": 0}


def last_complete_save(data):
    """The clip file as its last complete save left it.

    Saves append to the file (new objects, a new offset table, a new
    trailer); a kill in the middle of one leaves a torn tail, which the next
    start of Tessaline cuts. Like Tessaline, look backwards for the newest
    trailer that ends exactly where its offset table does and whose file
    plistlib reads: this checks Tessaline's recovery with an independent
    reader."""
    try:
        return plistlib.loads(data)
    except Exception:
        pass
    end = len(data)
    while True:
        # Every trailer opens with six zero bytes.
        start = data.rfind(b"\0" * 6, 8, end - 1)
        if start < 0:
            raise ValueError("no complete save in the clip file")
        end = start + 32
        if end <= len(data):
            t = data[start:end]
            offset_size, ref_size = t[6], t[7]
            count, top, table = struct.unpack(">QQQ", t[8:32])
            if (1 <= offset_size <= 8 and 1 <= ref_size <= 8 and 0 < count and top < count
                    and 8 <= table and table + count * offset_size == start):
                try:
                    clips = plistlib.loads(data[:end])
                    TORN["bytes"] = len(data) - end
                    return clips
                except Exception:
                    pass
        end = start + 5  # the next search ends before this run of zeros


def fingerprints(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        clips = last_complete_save(f.read())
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
            after = fingerprints(argv[3])
            torn = "; a torn save of %d bytes skipped" % TORN["bytes"] if TORN["bytes"] else ""
            print(check(before, after) + torn)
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
