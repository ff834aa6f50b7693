#!/usr/bin/env python3
"""Writes the installer's string resources from its message tables, at build time.

usage: generate_string_resources.py --languages FILE --table DIR [--table DIR ...]
           --header OUT --rc OUT [--ids-as-text-rc OUT] [--pages DIR] [--pages-rc OUT]
           [--depfile OUT]

A message table is a folder holding en-us.json, the source texts:
    {"language": "en-us", "messages": [{"id": 1600, "name": "PUBLISHER_NAME", "text": "..."}, ...]}
and one <language>.json per translation, which names its source and keeps the English
placeholders ("$1".."$9"; "$$" is a plain "$"):
    {"language": "de", "source": "en-us", "messages": {"PUBLISHER_NAME": "...", ...}}

A message's id is the first of as many string resources as there are languages in the language
list, one per language in its order. A language without a translation file gets the English text,
so every resource exists; the run prints which languages carry English. The British English row
takes the American texts unless it has a file of its own: none of them is spelled differently.

Outputs:
  --header          C++ constants: the language list and every message id;
  --rc              the STRINGTABLE, all blocks under the neutral language, so that the loader
                    finds them whatever the thread's UI language;
  --ids-as-text-rc  the same resources, each holding its own resource id as text (for tests);
  --pages-rc        the EULA/OEM pages (resource type 23) found in --pages: files named
                    IDR_OEMPG_<LANG>.HTML, LANG being a listed language in upper case with "_"
                    for "-", or EN, the fallback page;
  --depfile         the files read, for the build system.
"""
import argparse
import json
import os
import re
import sys

SOURCE_LANGUAGE = "en-us"
SAME_AS_SOURCE = "en-gb"
NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")
PAGE = re.compile(r"^IDR_OEMPG_([A-Z0-9_]+)\.HTML$")
MAX_RESOURCE_ID = 0xFFFF  # String ids in a resource script are 16-bit.


class TableError(Exception):
    pass


def read_json(path, read_files):
    read_files.append(path)
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise TableError(f"{path}: {e}")


def read_languages(path, read_files):
    read_files.append(path)
    with open(path, encoding="utf-8") as f:
        languages = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if languages != sorted(set(languages)):
        raise TableError(f"{path}: the languages must be sorted and each listed once")
    if SOURCE_LANGUAGE not in languages:
        raise TableError(f"{path}: {SOURCE_LANGUAGE} is not listed")
    return languages


def placeholders(text):
    """The numbered placeholders of `text`, sorted; "$$" is no placeholder."""
    found = []
    i = 0
    while i < len(text) - 1:
        if text[i] == "$" and text[i + 1] == "$":
            i += 2
            continue
        if text[i] == "$" and "1" <= text[i + 1] <= "9":
            found.append(text[i:i + 2])
        i += 1
    return sorted(found)


def check_text(text, where):
    if not isinstance(text, str) or not text:
        raise TableError(f"{where}: a text must be a non-empty string")
    try:
        text.encode("utf-16-le")
    except UnicodeEncodeError:
        raise TableError(f"{where}: the text is not valid Unicode")


def read_source(folder, read_files):
    path = os.path.join(folder, SOURCE_LANGUAGE + ".json")
    data = read_json(path, read_files)
    if data.get("language") != SOURCE_LANGUAGE:
        raise TableError(f'{path}: "language" must be "{SOURCE_LANGUAGE}"')
    messages = data.get("messages")
    if not isinstance(messages, list) or not messages:
        raise TableError(f'{path}: "messages" must be a non-empty list')
    for m in messages:
        where = f"{path}: {m.get('name')}"
        if not isinstance(m.get("name"), str) or not NAME.match(m["name"]):
            raise TableError(f"{where}: a name is upper case letters, digits and _")
        if not isinstance(m.get("id"), int) or isinstance(m["id"], bool):
            raise TableError(f"{where}: the id must be a number")
        check_text(m.get("text"), where)
    return messages


def read_translation(path, language, source, read_files):
    data = read_json(path, read_files)
    if data.get("language") != language:
        raise TableError(f'{path}: "language" must be "{language}", as the file is named')
    if data.get("source") != SOURCE_LANGUAGE:
        raise TableError(f'{path}: a translation names its source: "source": "{SOURCE_LANGUAGE}"')
    texts = data.get("messages")
    if not isinstance(texts, dict):
        raise TableError(f'{path}: "messages" must map message names to texts')
    names = {m["name"] for m in source}
    if set(texts) != names:
        missing = sorted(names - set(texts))
        unknown = sorted(set(texts) - names)
        raise TableError(f"{path}: missing {missing}, unknown {unknown}")
    for m in source:
        text = texts[m["name"]]
        check_text(text, f"{path}: {m['name']}")
        if placeholders(text) != placeholders(m["text"]):
            raise TableError(f"{path}: {m['name']} must keep the placeholders "
                             f"{placeholders(m['text'])} of the English text")
    return texts


def read_table(folder, languages, read_files):
    """The messages of one table: (name, id, {language: text}), and the languages that have
    their own texts."""
    source = read_source(folder, read_files)
    translations = {}
    for entry in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(entry)
        if ext != ".json" or stem == SOURCE_LANGUAGE:
            continue
        if stem not in languages:
            raise TableError(f"{os.path.join(folder, entry)}: {stem} is not a listed language")
        translations[stem] = read_translation(os.path.join(folder, entry), stem, source,
                                              read_files)
    messages = []
    for m in source:
        texts = {}
        for language in languages:
            if language in translations:
                texts[language] = translations[language][m["name"]]
            else:
                texts[language] = m["text"]
        messages.append((m["name"], m["id"], texts))
    return messages, set(translations)


def check_ids(messages, count):
    """Each message owns `count` consecutive ids; no two may overlap, none may pass 16 bits."""
    names = set()
    spans = []
    for name, first, _ in messages:
        if name in names:
            raise TableError(f"message {name} is defined twice")
        names.add(name)
        if first < 1 or first + count - 1 > MAX_RESOURCE_ID:
            raise TableError(f"message {name}: ids {first}..{first + count - 1} leave 1..65535")
        spans.append((first, name))
    spans.sort()
    for (a, a_name), (b, b_name) in zip(spans, spans[1:]):
        if b < a + count:
            raise TableError(f"messages {a_name} ({a}) and {b_name} ({b}) overlap: "
                             f"each takes {count} ids")


def rc_string(text):
    out = []
    units = text.encode("utf-16-le")
    for i in range(0, len(units), 2):
        code = units[i] | units[i + 1] << 8
        c = chr(code)
        if c == '"':
            out.append('""')
        elif c == "\\":
            out.append("\\\\")
        elif 0x20 <= code < 0x7F:
            out.append(c)
        else:
            out.append(f"\\x{code:04x}")
    return 'L"' + "".join(out) + '"'


def write(path, text):
    # Rewritten only on change, so that what depends on it is not rebuilt for nothing.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


GENERATED = "Generated by installer/util/strings/generate_string_resources.py"


def string_table(messages, languages, text_of):
    lines = [f"// {GENERATED}.", "LANGUAGE 0, 0", "STRINGTABLE", "BEGIN"]
    for name, first, texts in messages:
        for offset, language in enumerate(languages):
            lines.append(f"  {first + offset}, {rc_string(text_of(first + offset, texts[language]))}")
    lines.append("END")
    return "\n".join(lines) + "\n"


def constant_name(name):
    return "k" + "".join(part.capitalize() for part in name.split("_"))


def header(messages, languages):
    guard = "INSTALLER_UTIL_STRINGS_INSTALLER_STRINGS_H_"
    lines = [
        f"// {GENERATED} from",
        "// languages.txt and the message tables: change those, not this file.",
        f"#ifndef {guard}",
        f"#define {guard}",
        "",
        "#include <array>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        "namespace installer {",
        "",
        "// The installer's languages, sorted; a language's position is the offset of",
        "// its text from a message id.",
        f"inline constexpr std::array<std::string_view, {len(languages)}> kInstallerLanguages = {{",
    ]
    lines += [f'    "{language}",' for language in languages]
    lines += [
        "};",
        "",
        "// Each message id is the first of the string resources of one message, one",
        "// per language.",
        "namespace messages {",
    ]
    lines += [f"inline constexpr int32_t {constant_name(name)} = {first};"
              for name, first, _ in messages]
    lines += [
        "}  // namespace messages",
        "",
        "// Every message id, in table order.",
        f"inline constexpr std::array<int32_t, {len(messages)}> kAllMessageIds = {{",
    ]
    lines += [f"    messages::{constant_name(name)}," for name, _, _ in messages]
    lines += ["};", "", "}  // namespace installer", "", f"#endif  // {guard}"]
    return "\n".join(lines) + "\n"


def pages_script(folder, languages, read_files):
    lines = [f"// {GENERATED}.", "LANGUAGE 0, 0"]
    names = []
    if folder:
        read_files.append(folder)
        allowed = {language.upper().replace("-", "_") for language in languages} | {"EN"}
        for entry in sorted(os.listdir(folder)):
            match = PAGE.match(entry)
            if not match:
                raise TableError(f"{os.path.join(folder, entry)}: a page is named "
                                 "IDR_OEMPG_<LANG>.HTML")
            if match.group(1) not in allowed:
                raise TableError(f"{os.path.join(folder, entry)}: {match.group(1)} is no "
                                 "listed language")
            path = os.path.abspath(os.path.join(folder, entry)).replace("\\", "/")
            if '"' in path:
                raise TableError(f"{path}: a page's path may not hold a quote")
            read_files.append(path)
            lines.append(f'{entry} 23 "{path}"')
            names.append(entry)
    return "\n".join(lines) + "\n", names


def depfile_text(target, read_files):
    def escape(path):
        return os.path.abspath(path).replace("\\", "/").replace(" ", "\\ ")
    return f"{escape(target)}: " + " \\\n  ".join(escape(p) for p in read_files) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--languages", required=True)
    parser.add_argument("--table", action="append", required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--rc", required=True)
    parser.add_argument("--ids-as-text-rc")
    parser.add_argument("--pages", default="")
    parser.add_argument("--pages-rc")
    parser.add_argument("--depfile")
    args = parser.parse_args()

    read_files = []
    try:
        languages = read_languages(args.languages, read_files)
        messages = []
        for folder in args.table:
            read_files.append(folder)  # A translation added later changes the folder.
            table, translated = read_table(folder, languages, read_files)
            messages += table
            english = [l for l in languages
                       if l not in translated and l not in (SOURCE_LANGUAGE, SAME_AS_SOURCE)]
            print(f"{folder}: {len(table)} messages in {len(languages)} languages; "
                  f"English stands in for {len(english)} languages without a translation: "
                  f"{', '.join(english) or 'none'}"
                  + ("" if SAME_AS_SOURCE in translated
                     else f"; {SAME_AS_SOURCE} uses the {SOURCE_LANGUAGE} texts"))
        check_ids(messages, len(languages))
        pages, page_names = pages_script(args.pages, languages, read_files)
    except TableError as e:
        print(f"generate_string_resources: {e}", file=sys.stderr)
        return 1

    write(args.header, header(messages, languages))
    write(args.rc, string_table(messages, languages, lambda _, text: text))
    if args.ids_as_text_rc:
        write(args.ids_as_text_rc, string_table(messages, languages, lambda i, _: str(i)))
    if args.pages_rc:
        write(args.pages_rc, pages)
        print(f"EULA/OEM pages: {', '.join(page_names) or 'none'}")
    if args.depfile:
        write(args.depfile, depfile_text(args.header, read_files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
