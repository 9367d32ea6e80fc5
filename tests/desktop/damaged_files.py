"""Damaged clip and settings files for the desktop tests, made from a sound
file written here with python3's plistlib (an encoder independent of ours).

    damaged_files.py clips <folder>     writes the damaged clip files, one per case
    damaged_files.py settings <folder>  writes the damaged settings files
    damaged_files.py kept <original> <support folder> <clip file>
        answers 0 when nothing of the original is lost: its bytes exist under
        the support folder, or every one of its records was loaded and is in
        the clip file.
"""

import datetime
import hashlib
import os
import plistlib
import struct
import sys


def sound_clips():
    clips = []
    for i in range(12):
        clips.append({
            "types": ["NSStringPboardType", "Apple HTML pasteboard type"],
            "dates": [("clip %02d" % i).encode(), ("<b>clip %02d</b>" % i).encode()],
            "preview": b"",
            "date": datetime.datetime(2024, 1, 1, 12, 0, i),
            "sticky": -1,
        })
    return plistlib.dumps(clips, fmt=plistlib.FMT_BINARY)


def trailer(data):
    """offset size, ref size, object count, top object, offset table offset"""
    t = data[-32:]
    return t[6], t[7], struct.unpack(">Q", t[8:16])[0], struct.unpack(">Q", t[16:24])[0], \
        struct.unpack(">Q", t[24:32])[0]


def flip(data, position, bit):
    b = bytearray(data)
    b[position] ^= 1 << bit
    return bytes(b)


def offsets(data):
    offset_size, _, count, _, table = trailer(data)
    return [int.from_bytes(data[table + i * offset_size:table + (i + 1) * offset_size], "big")
            for i in range(count)]


def bplist(objects, top=0, ref_size=1):
    """A binary property list of raw object bytes (references already in)."""
    out = bytearray(b"bplist00")
    places = []
    for o in objects:
        places.append(len(out))
        out += o
    table = len(out)
    for p in places:
        out += struct.pack(">Q", p)
    out += bytes(6) + bytes([8, ref_size]) + struct.pack(">QQQ", len(objects), top, table)
    return bytes(out)


def clip_cases():
    sound = sound_clips()
    n = len(sound)
    offset_size, ref_size, count, top, table = trailer(sound)
    t = n - 32
    objects = offsets(sound)
    cases = {
        "sound": sound,
        "cut-by-one": sound[:-1],
        "cut-trailer": sound[:t],
        "cut-half": sound[:n // 2],
        "cut-to-header": sound[:8],
        "empty": b"",
        "trailer-offset-size": flip(sound, t + 6, 3),
        "trailer-ref-size": flip(sound, t + 7, 2),
        "trailer-count-high": flip(sound, t + 8, 7),
        "trailer-count-low": flip(sound, t + 15, 0),
        "trailer-top-object": flip(sound, t + 23, 4),
        "trailer-table-high": flip(sound, t + 24, 6),
        "trailer-table-low": flip(sound, t + 31, 1),
        "table-first-entry": flip(sound, table, 7),
        "table-middle-entry": flip(sound, table + (count // 2) * offset_size + offset_size - 1, 0),
        "table-last-entry": flip(sound, table + (count - 1) * offset_size + offset_size - 1, 5),
        "data-top-marker": flip(sound, objects[top], 6),
        "data-text-byte": flip(sound, sound.index(b"clip 05") + 5, 0),
    }
    # One record's "types" array made empty (0xA2 -> 0xA0 is two flips; the
    # count's low bit alone gives one type for two data blocks).
    for i, off in enumerate(objects):
        if sound[off] == 0xA2 and i != top:
            cases["data-types-count"] = flip(sound, off, 0)
            break
    cases["root-dictionary"] = plistlib.dumps({"clips": []}, fmt=plistlib.FMT_BINARY)
    cases["root-string"] = plistlib.dumps("clips", fmt=plistlib.FMT_BINARY)
    # An array that claims 2^62 entries.
    cases["huge-array-count"] = bplist([b"\xAF\x13" + struct.pack(">Q", 1 << 62)])
    # A data block that claims 2^40 bytes.
    cases["huge-data-count"] = bplist([b"\xA1\x01", b"\x4F\x13" + struct.pack(">Q", 1 << 40)])
    # Arrays nested 2000 deep (each holds the next), binary and XML.
    depth = 2000
    nested = [b"\xA1" + struct.pack(">H", i + 1) for i in range(depth)] + [b"\xA0"]
    cases["deep-binary"] = bplist(nested, ref_size=2)
    cases["deep-xml"] = (b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'
                         + b"<array>" * 100000 + b"</array>" * 100000 + b"</plist>\n")
    cases["xml-garbage"] = b"<?xml version='1.0'?><plist><array><dict><key>types"
    return cases


def settings_cases():
    sound = plistlib.dumps({"hideSplash": True, "checkForDuplicates": False,
                            "openKey": [0x0300, 9, "v"]}, fmt=plistlib.FMT_BINARY)
    t = len(sound) - 32
    return {
        "settings-cut": sound[:len(sound) // 2],
        "settings-trailer-flip": flip(sound, t + 15, 3),
        "settings-list": plistlib.dumps(["not", "a", "dictionary"], fmt=plistlib.FMT_BINARY),
        "settings-garbage": b"\x00\x01 not settings at all",
        "settings-empty": b"",
    }


def records(data):
    try:
        value = plistlib.loads(data)
    except Exception:
        return None
    return value if isinstance(value, list) else None


def kept(original, support, clip_file):
    with open(original, "rb") as f:
        want = f.read()
    digest = hashlib.sha256(want).hexdigest()
    for folder, _, files in os.walk(support):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            if os.path.getsize(path) != len(want):
                continue
            with open(path, "rb") as f:
                if hashlib.sha256(f.read()).hexdigest() == digest:
                    print("bytes kept in %s" % os.path.relpath(path, support))
                    return 0
    # Not kept byte for byte: then every record must have been loaded whole
    # (a flip inside a text is still a sound file) and written back.
    before = records(want)
    try:
        with open(clip_file, "rb") as f:
            after = records(f.read())
    except OSError:
        after = None
    if before is not None and after is not None and len(before) == len(after) and all(
            isinstance(b, dict) and b.get("types") == a.get("types") and b.get("dates") == a.get("dates")
            for b, a in zip(before, after)):
        print("all %d records loaded and written back" % len(before))
        return 0
    print("the original bytes are nowhere under %s" % support, file=sys.stderr)
    return 1


def main(argv):
    if argv[1] in ("clips", "settings"):
        folder = argv[2]
        os.makedirs(folder, exist_ok=True)
        cases = clip_cases() if argv[1] == "clips" else settings_cases()
        for name, data in cases.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            print(name)
        return 0
    if argv[1] == "kept":
        return kept(argv[2], argv[3], argv[4])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
