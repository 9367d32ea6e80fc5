"""Reads Tessaline's clip file with python3's plistlib, an implementation
independent of ours, for the desktop tests.

    clips.py summary <file>            compact JSON, one object per clip
    clips.py count <file>              number of clips (0 without a file)
    clips.py field <file> <expr>       a Python expression over "clips"
    clips.py data <file> <i> <type>    raw data of one type of clip i
    clips.py format <file>             "binary" or "xml"
"""

import json
import os
import plistlib
import sys

DECODED_LISTS = ("NSFilenamesPboardType", "Apple URL pasteboard type")


def load(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return plistlib.load(f)


def summarise(record):
    types = list(record.get("types", []))
    dates = list(record.get("dates", []))
    clip = {"types": types, "sizes": [len(d) for d in dates]}
    for name, data in zip(types, dates):
        if name == "NSStringPboardType" and "text" not in clip:
            clip["text"] = data.decode("utf-8", "replace")
        if name in DECODED_LISTS:
            try:
                clip[name] = plistlib.loads(data)
            except Exception as error:  # the test shows what it got
                clip[name] = "unreadable: %s" % error
    if "sticky" in record:
        clip["sticky"] = record["sticky"]
    if "date" in record:
        clip["date"] = record["date"].isoformat()
    return clip


def main(argv):
    command, path = argv[1], argv[2]
    clips = load(path)
    if command == "count":
        print(0 if clips is None else len(clips))
    elif command == "format":
        with open(path, "rb") as f:
            print("binary" if f.read(8) == b"bplist00" else "xml")
    elif clips is None:
        print("no clip file at %s" % path, file=sys.stderr)
        return 1
    elif command == "summary":
        print(json.dumps([summarise(r) for r in clips], ensure_ascii=False,
                         separators=(",", ":")))
    elif command == "field":
        clips = [summarise(r) for r in clips]
        value = eval(argv[3], {"clips": clips})
        print(value if isinstance(value, str) else json.dumps(value, ensure_ascii=False))
    elif command == "data":
        record = clips[int(argv[3])]
        index = list(record["types"]).index(argv[4])
        sys.stdout.buffer.write(record["dates"][index])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
