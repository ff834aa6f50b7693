#!/usr/bin/env python3
"""Counts one ctest run as "passed failed" for ./dev's summary.

usage: count-test-results.py <ctest's JUnit report> <folder of GoogleTest reports>

A ctest test that ran a GoogleTest program whole, or a shard of it, left a report named after the
test in the folder, and counts as its cases. A test that left none (a script, or a program that
crashed or ran out of time before writing it) counts as one, and so does a test that failed
although none of its reported cases did. Prints nothing when ctest ran no test.
"""

import os
import sys
import xml.etree.ElementTree as ET


def count_cases(report):
    """(passed, failed) of the cases a GoogleTest report ran; skipped ones count as neither."""
    passed = failed = 0
    for case in ET.parse(report).getroot().iter("testcase"):
        if case.get("status", "run") != "run" or case.get("result") == "skipped":
            continue
        if case.find("failure") is not None:
            failed += 1
        else:
            passed += 1
    return passed, failed


def main(junit, reports):
    if not os.path.exists(junit):
        return
    passed = failed = 0
    for test in ET.parse(junit).getroot().iter("testcase"):
        status = test.get("status")
        if status not in ("run", "fail"):
            continue  # skipped or disabled
        report = os.path.join(reports, test.get("name") + ".xml")
        case_passed = case_failed = 0
        if os.path.exists(report):
            try:
                case_passed, case_failed = count_cases(report)
            except ET.ParseError:
                case_passed = case_failed = 0
        if status == "fail" and case_failed == 0:
            case_failed = 1
        if case_passed + case_failed == 0:
            case_passed = 1
        passed += case_passed
        failed += case_failed
    print(passed, failed)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
