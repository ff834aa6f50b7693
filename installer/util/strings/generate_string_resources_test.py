#!/usr/bin/env python3
"""Checks what generate_string_resources.py accepts and refuses, on small tables of its own."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "generate_string_resources.py")
LANGUAGES = ["de", "en-gb", "en-us", "fr"]
SOURCE = {"language": "en-us", "messages": [
    {"id": 100, "name": "GREETING", "text": "Hello $1, \"quoted\" \\ caf\u00e9 $$5"},
    {"id": 104, "name": "NAME", "text": "Kestrav"},
]}


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        with open(self.path("languages.txt"), "w") as f:
            f.write("# comment\n" + "\n".join(LANGUAGES) + "\n")
        self.write_table("table", SOURCE)

    def tearDown(self):
        self.dir.cleanup()

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def write_table(self, folder, data, language="en-us"):
        os.makedirs(self.path(folder), exist_ok=True)
        with open(self.path(folder, language + ".json"), "w", encoding="utf-8") as f:
            json.dump(data, f)

    def run_generator(self, *tables, pages=None):
        args = [sys.executable, GENERATOR, "--languages", self.path("languages.txt"),
                "--header", self.path("out", "strings.h"), "--rc", self.path("out", "strings.rc"),
                "--ids-as-text-rc", self.path("out", "ids.rc"),
                "--pages-rc", self.path("out", "pages.rc"), "--depfile", self.path("out", "d")]
        for table in tables or ("table",):
            args += ["--table", self.path(table)]
        if pages:
            args += ["--pages", pages]
        return subprocess.run(args, capture_output=True, text=True)

    def read(self, name):
        with open(self.path("out", name), encoding="utf-8") as f:
            return f.read()

    def test_every_language_gets_every_message_and_english_fills_the_gaps(self):
        result = self.run_generator()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("English stands in for 2 languages without a translation: de, fr",
                      result.stdout)
        self.assertIn("en-gb uses the en-us texts", result.stdout)
        rc = self.read("strings.rc")
        self.assertIn("LANGUAGE 0, 0", rc)
        greeting = 'L"Hello $1, ""quoted"" \\\\ caf\\x00e9 $$5"'
        for offset in range(4):
            self.assertIn(f"  {100 + offset}, {greeting}", rc)
            self.assertIn(f'  {104 + offset}, L"Kestrav"', rc)
        self.assertIn('  105, L"105"', self.read("ids.rc"))
        header = self.read("strings.h")
        self.assertIn("inline constexpr int32_t kGreeting = 100;", header)
        self.assertIn('"en-gb",', header)

    def test_a_translation_replaces_the_english_texts_of_its_row(self):
        self.write_table("table", {"language": "de", "source": "en-us", "messages": {
            "GREETING": "Hallo $1 ($$)", "NAME": "Kestrav"}}, language="de")
        result = self.run_generator()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('  100, L"Hallo $1 ($$)"', self.read("strings.rc"))
        self.assertIn("without a translation: fr", result.stdout)
        self.assertIn(self.path("table", "de.json"), self.read("d"))

    def test_refuses_a_translation_that_breaks_the_rules(self):
        good = {"language": "de", "source": "en-us",
                "messages": {"GREETING": "Hallo $1", "NAME": "Kestrav"}}
        cases = {
            "no source": (dict(good, source=None), "names its source"),
            "other source": (dict(good, source="fr"), "names its source"),
            "placeholder lost": (dict(good, messages={"GREETING": "Hallo", "NAME": "K"}),
                                 "placeholders"),
            "placeholder renamed": (dict(good, messages={"GREETING": "Hallo $2", "NAME": "K"}),
                                    "placeholders"),
            "message missing": (dict(good, messages={"GREETING": "Hallo $1"}), "missing"),
            "message unknown": (dict(good, messages=dict(good["messages"], OTHER="x")),
                                "unknown"),
            "empty text": (dict(good, messages={"GREETING": "Hallo $1", "NAME": ""}),
                           "non-empty"),
            "wrong language": (dict(good, language="fr"), "as the file is named"),
        }
        for name, (data, message) in cases.items():
            with self.subTest(name):
                self.write_table("table", data, language="de")
                result = self.run_generator()
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_refuses_a_translation_of_an_unlisted_language(self):
        self.write_table("table", {"language": "it", "source": "en-us", "messages": {}},
                         language="it")
        result = self.run_generator()
        self.assertEqual(result.returncode, 1)
        self.assertIn("not a listed language", result.stderr)

    def test_refuses_tables_whose_ids_overlap_or_leave_16_bits(self):
        self.write_table("second", {"language": "en-us", "messages": [
            {"id": 103, "name": "OTHER", "text": "x"}]})
        result = self.run_generator("table", "second")
        self.assertEqual(result.returncode, 1)
        self.assertIn("overlap", result.stderr)
        self.write_table("second", {"language": "en-us", "messages": [
            {"id": 65533, "name": "OTHER", "text": "x"}]})
        result = self.run_generator("table", "second")
        self.assertEqual(result.returncode, 1)
        self.assertIn("65535", result.stderr)
        self.write_table("second", {"language": "en-us", "messages": [
            {"id": 108, "name": "OTHER", "text": "x"}]})
        result = self.run_generator("table", "second")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_carries_the_pages_of_the_listed_languages(self):
        os.makedirs(self.path("pages"))
        for name in ("IDR_OEMPG_EN.HTML", "IDR_OEMPG_EN_GB.HTML"):
            open(self.path("pages", name), "w").close()
        result = self.run_generator(pages=self.path("pages"))
        self.assertEqual(result.returncode, 0, result.stderr)
        pages = self.read("pages.rc")
        self.assertIn('IDR_OEMPG_EN_GB.HTML 23 "', pages)
        self.assertIn("EULA/OEM pages: IDR_OEMPG_EN.HTML, IDR_OEMPG_EN_GB.HTML", result.stdout)
        open(self.path("pages", "IDR_OEMPG_IT.HTML"), "w").close()
        result = self.run_generator(pages=self.path("pages"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("no listed language", result.stderr)


if __name__ == "__main__":
    unittest.main()
