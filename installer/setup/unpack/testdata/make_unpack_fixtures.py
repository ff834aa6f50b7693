#!/usr/bin/env python3
"""Makes the payloads the unpack tests use, with the host's 7zz.

usage: make_unpack_fixtures.py OUT_DIR

OUT_DIR/tresk_v1.7z and tresk_v2.7z are inner archives of versions 1.0.0.0 and 2.0.0.0 (the
second mostly the first with some bytes changed, so that a patch between them is small);
packed_full.7z is a compressed payload holding tresk_v2.7z as "tresk.7z", packed_two.7z holds
"notes.txt" before it, packed_dir.7z holds only a directory; the *_cut files are the same
archives cut short, and not_7z.bin is no archive at all.
"""
import os
import random
import shutil
import subprocess
import sys


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def seven_zip(archive, cwd, *names):
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", "-mqs=off", archive, *names], cwd=cwd,
                   check=True)


def make_inner(root, version, library):
    bin_dir = os.path.join(root, "Tresk-bin")
    write(os.path.join(bin_dir, "kestrav.exe"), b"the browser's launcher " + version.encode())
    write(os.path.join(bin_dir, version, "kestrav.dll"), library)
    write(os.path.join(bin_dir, version, "Locales", "en-US.pak"), b"strings of " + version.encode())


def main():
    out = sys.argv[1]
    work = os.path.join(out, "work")
    shutil.rmtree(work, ignore_errors=True)
    rng = random.Random(38)
    library = bytearray(rng.randrange(256) for _ in range(40_000))
    make_inner(os.path.join(work, "v1"), "1.0.0.0", bytes(library))
    for offset in range(1000, 40_000, 3000):
        library[offset] ^= 0x5A
    make_inner(os.path.join(work, "v2"), "2.0.0.0", bytes(library))
    # Stored, so that the two archives differ where the files do and a patch stays small.
    for name in ("v1", "v2"):
        archive = os.path.join(out, "tresk_%s.7z" % name)
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", "-mx0", archive, "Tresk-bin"],
                       cwd=os.path.join(work, name), check=True)

    packed = os.path.join(work, "packed")
    os.makedirs(os.path.join(packed, "only_a_directory"), exist_ok=True)
    shutil.copyfile(os.path.join(out, "tresk_v2.7z"), os.path.join(packed, "tresk.7z"))
    write(os.path.join(packed, "notes.txt"), b"unpacked before the inner archive\n")
    seven_zip(os.path.join(out, "packed_full.7z"), packed, "tresk.7z")
    seven_zip(os.path.join(out, "packed_two.7z"), packed, "notes.txt", "tresk.7z")
    seven_zip(os.path.join(out, "packed_dir.7z"), packed, "only_a_directory")

    for name in ("packed_full", "tresk_v2"):
        with open(os.path.join(out, name + ".7z"), "rb") as f:
            data = f.read()
        write(os.path.join(out, name + "_cut.7z"), data[:len(data) * 2 // 3])
    write(os.path.join(out, "not_7z.bin"), b"this is no archive\n" * 50)
    shutil.rmtree(work)
    write(os.path.join(out, "stamp"), b"")


if __name__ == "__main__":
    main()
