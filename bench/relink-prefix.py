#!/usr/bin/env python3
# What a user might write in stskit relink's place, for the benchmark to time beside it: each set
# read, every zone name that begins with FROM given TO instead (its length byte changed to match),
# the new bytes written into a file beside the set and renamed over it. Nothing is flushed, so a
# power cut may leave a set empty; pass --sync to end with one flush of the file system, as the
# job does. usage: relink-prefix.py [--sync] FROM TO SET...
import os, re, sys

sync = sys.argv[1] == "--sync"
args = sys.argv[2:] if sync else sys.argv[1:]
old, new, sets = args[0].encode(), args[1].encode(), args[2:]
# A zone entry: its name's length, three bytes of zone data, then the name.
entry = re.compile(rb"([\x01-\xff])(...)" + re.escape(old), re.DOTALL)
grow = lambda m: bytes([m[1][0] + len(new) - len(old)]) + m[2] + new
for path in sets:
    with open(path, "rb") as f:
        data = entry.sub(grow, f.read())
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.rename(path + ".new", path)
if sync:
    os.sync()
