#!/usr/bin/env python3
"""Test support: the files that the payload test images carry, made at build time.

  make_payload_fixtures.py GCAB OUT_DIR            the small fixtures and their cabinets
  make_payload_fixtures.py --sized OUT_FILE BYTES  a file of BYTES pseudo-random bytes

The cabinets are made by gcab with MSZIP compression. The entry of setup.cab then gets a fixed
local date and time (2021-03-04 05:06:08) and the attributes read-only, hidden, archive and
"executable" (0x63), so that a test can tell them from what the expansion makes by default.
setup_two_entries.cab holds a patch entry with those fields, then the `setup` stand-in: the second
entry has to replace a first one that made the destination read-only.
"""
import os
import random
import subprocess
import sys
import tempfile

ENTRY_DATE = ((2021 - 1980) << 9) | (3 << 5) | 4
ENTRY_TIME = (5 << 11) | (6 << 5) | (8 // 2)
ENTRY_ATTRIBUTES = 0x63


def pseudo_random(size, seed):
    return random.Random(seed).randbytes(size)


def make_cabinet(gcab, path, *entries):
    """Writes a cabinet of the (name, body) `entries`, in that order."""
    with tempfile.TemporaryDirectory() as work:
        for name, body in entries:
            with open(os.path.join(work, name), 'wb') as f:
                f.write(body)
        subprocess.run([gcab, '-c', '-z', '-n', os.path.abspath(path)] +
                       [name for name, _ in entries], cwd=work, check=True)


def set_entry_fields(path):
    """Sets the date, time and attributes of the cabinet's first file entry."""
    with open(path, 'r+b') as f:
        data = bytearray(f.read())
        files_offset = int.from_bytes(data[16:20], 'little')
        field = files_offset + 10  # cbFile, uoffFolderStart, iFolder come first.
        data[field:field + 6] = (ENTRY_DATE.to_bytes(2, 'little') + ENTRY_TIME.to_bytes(2, 'little') +
                                 ENTRY_ATTRIBUTES.to_bytes(2, 'little'))
        f.seek(0)
        f.write(data)


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    if argv[1] == '--sized':
        write(argv[2], pseudo_random(int(argv[3]), 0x51D3))
        return
    gcab, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    body = pseudo_random(48 * 1024, 0x9E3779B97F4A7C15)
    write(os.path.join(out, 'setup_body.bin'), body)
    write(os.path.join(out, 'archive.bin'), b'7z\xbc\xaf\x27\x1c' + pseudo_random(512, 7))
    write(os.path.join(out, 'patch.bin'), b'patch for the previous setup')
    write(os.path.join(out, 'empty.bin'), b'')

    cabinet = os.path.join(out, 'setup.cab')
    make_cabinet(gcab, cabinet, ('setup.exe', body))
    set_entry_fields(cabinet)
    make_cabinet(gcab, os.path.join(out, 'setup_renamed.cab'), ('inner.bin', body))
    two_entries = os.path.join(out, 'setup_two_entries.cab')
    make_cabinet(gcab, two_entries, ('a_patch.bin', b'patch for the previous setup'),
                 ('setup.exe', body))
    set_entry_fields(two_entries)
    with open(cabinet, 'rb') as f:
        whole = f.read()
    write(os.path.join(out, 'setup_truncated.cab'), whole[:len(whole) // 2])
    middle = len(whole) // 2
    write(os.path.join(out, 'setup_corrupted.cab'),
          whole[:middle] + b'\x55' * 24 + whole[middle + 24:])


if __name__ == '__main__':
    main(sys.argv)
