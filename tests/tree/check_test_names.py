#!/usr/bin/env python3
"""Every test's name says what it is: no parameterised case is named by a bare
index or listed with its raw bytes (gtest prints a parameter it cannot print
as its bytes, pointers included, so such a list changes from build to build)."""
import os
import pathlib
import re
import subprocess
import sys


def main(tests: pathlib.Path) -> int:
    binaries = sorted(p for p in tests.rglob('test_*') if p.is_file() and os.access(p, os.X_OK))
    faults, count = [], 0
    for b in binaries:
        listing = subprocess.run([str(b), '--gtest_list_tests'], capture_output=True, text=True, timeout=120).stdout
        suite = ''
        for line in listing.splitlines():
            if not line.startswith(' '):
                suite = line.strip()
                continue
            count += 1
            name = line.split('#')[0].strip()
            if 'byte object' in line:
                faults.append(f'{b.name}: {suite}{name} prints its parameter as raw bytes')
            elif re.search(r'/\d+$', name) and '/' in suite.rstrip('.'):
                faults.append(f'{b.name}: {suite}{name} is named by its index')
    if len(binaries) < 10:  # a wrong folder would pass with nothing checked
        faults.append(f'only {len(binaries)} test programs found under {tests}')
    for f in faults:
        print(f)
    print(f'{count} tests in {len(binaries)} programs checked, {len(faults)} badly named')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1])))
