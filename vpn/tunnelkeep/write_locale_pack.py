#!/usr/bin/env python3
"""Writes a locale pack of the VPN program's texts from a table of strings, at build time.

usage: write_locale_pack.py --strings FILE --out FILE

The table is JSON:
    {"language": "en-US", "strings": [{"id": 58113, "name": "TRAY_TOOLTIP_DISCONNECTED",
                                       "text": "..."}, ...]}
Ids are 1 to 65535, each once; names (upper case letters, digits and "_") are for the reader of
the table and are not written; a text is non-empty, holds no NUL and fits 65535 UTF-16 units.

The pack, all numbers little-endian (vpn/tunnelkeep/locale_pack.h reads it):
    "KLPK", version 1 (16 bits), entry count (16 bits), then per entry in ascending id order:
    id (16 bits), text length in UTF-16 units (16 bits), the text in UTF-16.
The file is rewritten only when its bytes change.
"""
import argparse
import json
import os
import re
import struct
import sys

MARK = b"KLPK"
VERSION = 1
NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")
MAX_ID = 0xFFFF
MAX_UNITS = 0xFFFF


class TableError(Exception):
    pass


def read_table(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise TableError(f"{path}: {e}")
    if not isinstance(data, dict) or not isinstance(data.get("language"), str):
        raise TableError(f'{path}: the table names its "language"')
    strings = data.get("strings")
    if not isinstance(strings, list) or not strings:
        raise TableError(f'{path}: "strings" must be a non-empty list')
    entries = {}
    names = set()
    for s in strings:
        if not isinstance(s, dict):
            raise TableError(f"{path}: each string is an object")
        where = f"{path}: {s.get('name')}"
        string_id = s.get("id")
        if not isinstance(string_id, int) or isinstance(string_id, bool) or \
                not 1 <= string_id <= MAX_ID:
            raise TableError(f"{where}: the id must be a number from 1 to {MAX_ID}")
        name = s.get("name")
        if not isinstance(name, str) or not NAME.match(name):
            raise TableError(f"{where}: a name is upper case letters, digits and _")
        if string_id in entries or name in names:
            raise TableError(f"{where}: id {string_id} or its name is given twice")
        text = s.get("text")
        if not isinstance(text, str) or not text or "\0" in text:
            raise TableError(f"{where}: a text is a non-empty string without NUL")
        try:
            units = text.encode("utf-16-le")
        except UnicodeEncodeError:
            raise TableError(f"{where}: the text is not valid Unicode")
        if len(units) // 2 > MAX_UNITS:
            raise TableError(f"{where}: the text is longer than {MAX_UNITS} UTF-16 units")
        entries[string_id] = units
        names.add(name)
    return entries


def pack_bytes(entries):
    out = [MARK, struct.pack("<HH", VERSION, len(entries))]
    for string_id in sorted(entries):
        units = entries[string_id]
        out.append(struct.pack("<HH", string_id, len(units) // 2))
        out.append(units)
    return b"".join(out)


def write(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--strings", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    try:
        write(args.out, pack_bytes(read_table(args.strings)))
    except TableError as e:
        print(f"write_locale_pack: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
