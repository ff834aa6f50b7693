#!/usr/bin/env python3
"""Checks the packs write_locale_pack.py writes and the tables it refuses."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "write_locale_pack.py")


class WriterTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.table = os.path.join(self.dir.name, "table.json")
        self.out = os.path.join(self.dir.name, "Locales", "en-US.pak")

    def tearDown(self):
        self.dir.cleanup()

    def run_writer(self, strings, language="en-US"):
        with open(self.table, "w", encoding="utf-8") as f:
            json.dump({"language": language, "strings": strings}, f)
        return subprocess.run([sys.executable, WRITER, "--strings", self.table, "--out", self.out],
                              capture_output=True, text=True)

    def test_writes_every_text_by_ascending_id_in_utf16(self):
        result = self.run_writer([
            {"id": 58123, "name": "LATER", "text": "b"},
            {"id": 7, "name": "FIRST", "text": "caf\u00e9 \U0001F600"},
        ])
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.out, "rb") as f:
            data = f.read()
        expected = (b"KLPK" + struct.pack("<HH", 1, 2)
                    + struct.pack("<HH", 7, 7) + "caf\u00e9 \U0001F600".encode("utf-16-le")
                    + struct.pack("<HH", 58123, 1) + b"b\x00")
        self.assertEqual(data, expected)

    def test_leaves_an_unchanged_pack_alone(self):
        strings = [{"id": 1, "name": "A", "text": "a"}]
        self.assertEqual(self.run_writer(strings).returncode, 0)
        os.utime(self.out, (1, 1))
        self.assertEqual(self.run_writer(strings).returncode, 0)
        self.assertEqual(os.stat(self.out).st_mtime, 1)

    def test_refuses_what_the_reader_could_not_hold(self):
        cases = {
            "no strings": [],
            "id zero": [{"id": 0, "name": "A", "text": "a"}],
            "id beyond 16 bits": [{"id": 65536, "name": "A", "text": "a"}],
            "id not a number": [{"id": "1", "name": "A", "text": "a"}],
            "id twice": [{"id": 1, "name": "A", "text": "a"}, {"id": 1, "name": "B", "text": "b"}],
            "name twice": [{"id": 1, "name": "A", "text": "a"}, {"id": 2, "name": "A", "text": "b"}],
            "bad name": [{"id": 1, "name": "a-b", "text": "a"}],
            "empty text": [{"id": 1, "name": "A", "text": ""}],
            "NUL in a text": [{"id": 1, "name": "A", "text": "a\0b"}],
            "lone surrogate": [{"id": 1, "name": "A", "text": "\ud800"}],
            "text too long": [{"id": 1, "name": "A", "text": "a" * 65536}],
        }
        for name, strings in cases.items():
            with self.subTest(name):
                result = self.run_writer(strings)
                self.assertEqual(result.returncode, 1)
                self.assertIn("write_locale_pack:", result.stderr)
                self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main()
