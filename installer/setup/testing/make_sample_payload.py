#!/usr/bin/env python3
"""Makes a sample browser payload for setup's tests, demonstrations and benchmarks.

usage: make_sample_payload.py --stand-in EXE --version VERSION [--size-mb N]
                              [--without-version-dir] OUT_DIR

OUT_DIR/Tresk-bin is the payload's tree: the stand-in browser as "kestrav.exe", a stand-in
"tresk_proxy.exe" and the directory VERSION with stand-ins for the helper programs and the tile
images. OUT_DIR/tresk.7z is that tree packed with 7zz, OUT_DIR/tresk.packed.7z holds tresk.7z
alone (the form setup finds beside itself or in the bootstrap installer's resource).

Every stand-in is a copy of EXE with VERSION written into its own bytes (after the stand-in's
version marker) and into the "FileVersion" of its version resource, so the files of two versions
differ and a started stand-in records which version it is. --size-mb fills the version directory
with text, code, random bytes and tables until the tree holds about N MB (generated from a seed
of the version, so a payload is the same on every build). --without-version-dir leaves the
version directory out (a payload that carries no version).
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys

# Must match installer/setup/testing/stand_in_browser_version.h.
VERSION_MARKER = b"KESTRAV-STAND-IN-VERSION:"
VERSION_FIELD_SIZE = 64
FILE_VERSION_PLACEHOLDER = "KESTRAV-STAND-IN-FILE-VERSION-PLACEHOLDER".encode("utf-16-le")

# Paths under the version directory that hold a stand-in program.
VERSION_PROGRAMS = [
    "elevation_service.exe",
    "notification_helper.exe",
    "tresk_wer.dll",
    "eventlog_provider.dll",
    os.path.join("OrvaneVpnWireguardService", "tunnelkeep.exe"),
    "netwarden.exe",
]
TILE_IMAGES = ["Logo.png", "SmallLogo.png"]


def only_place(data, text, what):
    at = data.find(text)
    if at < 0 or data.find(text, at + 1) >= 0:
        sys.exit(f"the stand-in must hold exactly one {what}")
    return at


def stamp(program, version):
    """The stand-in's bytes with `version` in its marker field and its version resource."""
    encoded = version.encode("ascii")
    if len(VERSION_MARKER) + len(encoded) + 1 > VERSION_FIELD_SIZE:
        sys.exit(f"version too long: {version}")
    data = bytearray(program)
    at = only_place(data, VERSION_MARKER, "version marker") + len(VERSION_MARKER)
    field_size = VERSION_FIELD_SIZE - len(VERSION_MARKER)
    data[at:at + field_size] = encoded.ljust(field_size, b"\0")
    at = only_place(data, FILE_VERSION_PLACEHOLDER, "\"FileVersion\" placeholder")
    # The resource's reader stops at the first NUL of the padding.
    data[at:at + len(FILE_VERSION_PLACEHOLDER)] = version.encode("utf-16-le").ljust(
        len(FILE_VERSION_PLACEHOLDER), b"\0")
    return bytes(data)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def tree_size(root):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(root) for f in files)


def fill(directory, amount, rng):
    """Writes files of 4 KB to 4 MB of mixed content under `directory` until `amount` bytes."""
    words = [w.encode() for w in "the of and to in is for on with as by at from this that be are "
             "or an was it not window file install browser version update setup path".split()]

    def text(n):
        out = bytearray()
        while len(out) < n:
            out += b" ".join(rng.choice(words) for _ in range(rng.randrange(6, 16))) + b"\n"
        return bytes(out[:n])

    def code(n):
        data = bytearray(rng.randbytes(n))
        for i in range(0, n - 5, rng.randrange(7, 13)):
            data[i] = 0xE8
            data[i + 1:i + 5] = struct.pack("<i", rng.randrange(-65536, 65536))
        return bytes(data)

    def table(n):
        return b"".join(struct.pack("<IHH", i * 3, i % 97, 7) for i in range(n // 8 + 1))[:n]

    kinds = [text, code, rng.randbytes, table]
    n = 0
    while amount > 0:
        size = min(amount, rng.choice([4_000, 40_000, 400_000, 4_000_000]))
        write(os.path.join(directory, "resources", f"r{n % 10}", f"f{n}.bin"), kinds[n % 4](size))
        amount -= size
        n += 1


def seven_zip(archive, cwd, item, *switches):
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", *switches, archive, item], cwd=cwd,
                   check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--size-mb", type=int, default=0)
    parser.add_argument("--without-version-dir", action="store_true")
    parser.add_argument("out")
    args = parser.parse_args()

    with open(args.stand_in, "rb") as f:
        program = stamp(f.read(), args.version)
    out = os.path.abspath(args.out)
    # Made aside and moved into place, so that an interrupted run leaves no half payload.
    stage = out + ".partial"
    shutil.rmtree(stage, ignore_errors=True)
    root = os.path.join(stage, "Tresk-bin")
    write(os.path.join(root, "kestrav.exe"), program)
    write(os.path.join(root, "tresk_proxy.exe"), program)
    if not args.without_version_dir:
        version_dir = os.path.join(root, args.version)
        for name in VERSION_PROGRAMS:
            write(os.path.join(version_dir, name), program)
        for name in TILE_IMAGES:
            write(os.path.join(version_dir, "VisualElements", name),
                  f"stand-in tile image {name} {args.version}\n".encode())
        fill(version_dir, args.size_mb * 1_000_000 - tree_size(root), random.Random(args.version))
    seven_zip("tresk.7z", stage, "Tresk-bin")
    # The inner archive is already compressed: the outer one only carries it.
    seven_zip("tresk.packed.7z", stage, "tresk.7z", "-mx0")

    shutil.rmtree(out, ignore_errors=True)
    os.rename(stage, out)


if __name__ == "__main__":
    main()
