#!/usr/bin/env python3
"""Runs clang-tidy with the repository's .clang-tidy over every source of ours in a compile database.

usage: check-tidy.py <build dir with compile_commands.json>
env:   JOBS        parallel clang-tidy processes (default: the number of cores)
       TIDY_CACHE  folder of files that passed, keyed by a hash of everything that decides the
                   result (default /var/cache/kestrav-tidy)

A file is checked again only when its preprocessed text, its command line, the configuration or
clang-tidy itself changed, so an unchanged tree costs one preprocessor run per file. Findings in our
own headers are reported once, however many files include them.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
CONFIG = os.path.join(ROOT, ".clang-tidy")
DIAGNOSTIC = re.compile(r"^\S.*:\d+:\d+: (warning|error): ")


def our_top_folders():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "*.h", "*.cc"], check=True,
                            capture_output=True, text=True).stdout.split()
    return sorted({p.split("/")[0] for p in listed if "/" in p and not p.startswith("third_party/")})


def arguments(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    return args


def compiler_flags(entry):
    """The compile command without the compiler, the source, -c and the output."""
    out, skip = [], False
    for arg in arguments(entry)[1:]:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c" and not arg.startswith("-o") and arg != entry["file"]:
            out.append(arg)
    return out


def cache_key(entry, build_dir, stamp):
    args = arguments(entry)
    text = subprocess.run([args[0], entry["file"], "-E", "-P", "-o", "-"] + compiler_flags(entry),
                          cwd=entry["directory"], capture_output=True)
    if text.returncode != 0:
        return None  # clang-tidy will report why it does not compile
    digest = hashlib.sha256(stamp)
    for part in (" ".join(args).encode(), text.stdout):
        # Clones and build folders in other places share results.
        digest.update(part.replace(build_dir.encode(), b"@OUT@").replace(ROOT.encode(), b"@ROOT@"))
    return digest.hexdigest()


def check(entry, build_dir, header_filter, stamp, cache):
    key = cache_key(entry, build_dir, stamp)
    if key and os.path.exists(os.path.join(cache, key)):
        return entry["file"], True, ""
    # One compile command per file, though some files build into two targets.
    run = subprocess.run(["clang-tidy", "--quiet", "--header-filter=" + header_filter, entry["file"],
                          "--"] + compiler_flags(entry), cwd=entry["directory"], capture_output=True,
                         text=True)
    findings = run.stdout if run.stdout.strip() else run.stderr
    if run.returncode == 0 and not DIAGNOSTIC.search(run.stdout):
        if key:
            with open(os.path.join(cache, key), "w"):
                pass
        return entry["file"], False, ""
    return entry["file"], False, findings or "clang-tidy failed with exit code %d\n" % run.returncode


def blocks(text):
    """Splits clang-tidy output into one block per diagnostic with its notes and source lines."""
    current = []
    for line in text.splitlines():
        if DIAGNOSTIC.match(line) and current:
            yield current
            current = []
        current.append(line)
    if current:
        yield current


def main():
    build_dir = os.path.realpath(sys.argv[1])
    cache = os.environ.get("TIDY_CACHE", "/var/cache/kestrav-tidy")
    os.makedirs(cache, exist_ok=True)
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = {}
        for e in json.load(f):
            if (e["file"].startswith(ROOT + "/") and not e["file"].startswith(build_dir + "/")
                    and not e["file"].startswith(os.path.join(ROOT, "third_party") + "/")):
                entries.setdefault(e["file"], e)
        entries = list(entries.values())
    header_filter = "^%s/(%s)/" % (re.escape(ROOT), "|".join(our_top_folders()))
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    with open(CONFIG, "rb") as f:
        stamp = version + f.read()
    jobs = int(os.environ.get("JOBS") or os.cpu_count())
    seen, reported, failed_files, cached = set(), [], [], 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = pool.map(lambda e: check(e, build_dir, header_filter, stamp, cache), entries)
        for path, was_cached, findings in sorted(results):
            cached += was_cached
            if not findings:
                continue
            failed_files.append(path)
            for block in blocks(findings):
                if block[0] not in seen:
                    seen.add(block[0])
                    reported.append("\n".join(block))
    for block in reported:
        print(block)
    print("check-tidy: %d files, %d unchanged since they last passed; %d with findings"
          % (len(entries), cached, len(failed_files)), file=sys.stderr)
    return 1 if failed_files else 0


if __name__ == "__main__":
    sys.exit(main())
