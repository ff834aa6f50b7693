#!/usr/bin/env python3
"""Makes the 7z archives the archive tests unpack, with the host's 7zz.

usage: make_archive_fixtures.py OUT_DIR

OUT_DIR/content holds the files every good archive stores; OUT_DIR/<name>.7z are the archives
(large.7z stores one large file of records instead).
Damaged archives are made by editing good ones; where an edit must leave the headers valid, the
headers are stored uncompressed (-mhc=off) and their checksums are written again.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def x86_like(rng, size):
    # Random bytes with many near CALL/JMP instructions, so that BCJ and BCJ2 have work to do.
    out = bytearray()
    while len(out) < size:
        out += bytes(rng.randrange(256) for _ in range(rng.randrange(3, 12)))
        out += bytes([rng.choice([0xE8, 0xE9])]) + struct.pack("<i", rng.randrange(-4096, 4096))
    return bytes(out[:size])


def make_content(root):
    rng = random.Random(7)
    words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf"]
    write(os.path.join(root, "readme.txt"),
          b"\n".join(b" ".join(rng.choice(words) for _ in range(12)) for _ in range(4000)))
    write(os.path.join(root, "bin", "code.bin"), x86_like(rng, 300_000))
    write(os.path.join(root, "bin", "random.bin"), bytes(rng.randrange(256) for _ in range(100_000)))
    write(os.path.join(root, "empty.txt"), b"")
    write(os.path.join(root, "nested", "deeper", "leaf.txt"), b"leaf\n")
    os.makedirs(os.path.join(root, "emptydir"), exist_ok=True)


def seven_zip(archive, content, *switches):
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", *switches, archive, "."], cwd=content,
                   check=True)


def rewrite_header_checksums(data):
    """Writes the next-header and start-header checksums of an edited archive again."""
    data = bytearray(data)
    offset, size = struct.unpack_from("<QQ", data, 12)
    start = 32 + offset
    struct.pack_into("<I", data, 28, zlib.crc32(data[start:start + size]) & 0xFFFFFFFF)
    struct.pack_into("<I", data, 8, zlib.crc32(data[12:32]) & 0xFFFFFFFF)
    return bytes(data)


def rename_in_headers(archive, old, new):
    """Replaces the UTF-16 text `old` in the uncompressed headers by `new` of the same length,
    wherever it occurs (a directory's name is also the start of its files' names)."""
    with open(archive, "rb") as f:
        data = f.read()
    old_bytes, new_bytes = old.encode("utf-16-le"), new.encode("utf-16-le")
    assert len(old_bytes) == len(new_bytes)
    assert old_bytes in data, "the name must be in the headers"
    write(archive, rewrite_header_checksums(data.replace(old_bytes, new_bytes)))


def main():
    out = os.path.abspath(sys.argv[1])
    content = os.path.join(out, "content")
    shutil.rmtree(out, ignore_errors=True)
    make_content(content)
    a = lambda name: os.path.join(out, name)

    seven_zip(a("lzma2.7z"), content, "-m0=LZMA2", "-mf=off")
    seven_zip(a("lzma2_nonsolid.7z"), content, "-m0=LZMA2", "-mf=off", "-ms=off")
    seven_zip(a("lzma.7z"), content, "-m0=LZMA", "-mf=off")
    seven_zip(a("bcj_lzma.7z"), content, "-m0=BCJ", "-m1=LZMA")
    seven_zip(a("bcj2.7z"), content, "-m0=BCJ2", "-m1=LZMA:d25", "-m2=LZMA:d19", "-m3=LZMA:d19",
              "-mb0:1", "-mb0s1:2", "-mb0s2:3")
    seven_zip(a("arm64_lzma2.7z"), content, "-m0=ARM64", "-m1=LZMA2")
    seven_zip(a("delta_lzma2.7z"), content, "-m0=Delta:4", "-m1=LZMA2", "-ms=off")
    seven_zip(a("ppmd.7z"), content, "-m0=PPMd")
    seven_zip(a("copy.7z"), content, "-mx0", "-mhc=off")
    seven_zip(a("bzip2.7z"), content, "-m0=BZip2")

    with open(a("copy.7z"), "rb") as f:
        copy = f.read()
    # Stored data starts right after the 32-byte start header: flip one byte of the first file.
    bad = bytearray(copy)
    bad[32 + 10] ^= 0xFF
    write(a("bad_crc.7z"), bytes(bad))

    with open(a("lzma2.7z"), "rb") as f:
        lzma2 = f.read()
    write(a("truncated.7z"), lzma2[:len(lzma2) // 2])
    corrupt = bytearray(lzma2)
    for i in range(200, 260):
        corrupt[i] ^= 0x5A
    write(a("corrupt_data.7z"), bytes(corrupt))

    # An entry whose name climbs out of the destination: store "XX/evil.txt" and rename it.
    evil = os.path.join(out, "evil_content")
    write(os.path.join(evil, "first.txt"), b"first\n")
    write(os.path.join(evil, "XX", "evil.txt"), b"evil\n")
    seven_zip(a("dotdot.7z"), evil, "-mx0", "-mhc=off")
    rename_in_headers(a("dotdot.7z"), "XX", "..")

    # Entries in name order, the third of which ends in a dot, which Windows would strip.
    midway = os.path.join(out, "midway_content")
    for name in ("a.txt", "b.txt", "cX", "d.txt"):
        write(os.path.join(midway, name), name.encode() + b"\n")
    seven_zip(a("refused_midway.7z"), midway, "-mx0", "-mhc=off")
    rename_in_headers(a("refused_midway.7z"), "cX", "c.")

    # The second of three entries without a name: its NUL moves to the front of the names it
    # shares the headers with, so every length stays as it was.
    unnamed = os.path.join(out, "unnamed_content")
    for name in ("a.txt", "b.txt", "c.txt"):
        write(os.path.join(unnamed, name), name.encode() + b"\n")
    seven_zip(a("unnamed.7z"), unnamed, "-mx0", "-mhc=off")
    rename_in_headers(a("unnamed.7z"), "b.txt\0c.txt", "\0b.txtc.txt")

    # One file larger than two of the unpacker's 4 MiB write buffers and no whole number of
    # sectors, of 8-byte records that each differ, so a misplaced byte shows. It compresses well,
    # and the tests compute it again rather than keep it here, where the fuzzer's corpus is.
    large = os.path.join(out, "large_content")
    write(os.path.join(large, "large.bin"),
          b"".join(struct.pack("<IHH", i * 3, i % 97, i % 7) for i in range(1_225_016))[:9_800_123])
    seven_zip(a("large.7z"), large, "-m0=LZMA2", "-mf=off")
    shutil.rmtree(large)

    write(a("stamp"), b"")


if __name__ == "__main__":
    main()
