#!/usr/bin/env python3
"""The game calls its own math functions (platform/engine/math_functions.h),
never the C library's sin, atan2, exp and the like: those differ in the last
bit between the desktop build and the browser build, and a whole campaign
would then play differently. std::sqrt, std::fmod, std::floor and the other
exactly rounded operations are fine."""
import pathlib
import re
import sys

FAMILY = ('sin cos tan asin acos atan atan2 sinh cosh tanh asinh acosh atanh sincos exp exp2 expm1 '
          'log log2 log10 log1p pow hypot cbrt erf erfc tgamma lgamma').split()
def alternatives(names):
    return '|'.join(sorted(names, key=len, reverse=True))


C_NAMES = [f + 'f' for f in FAMILY] + [f + 'l' for f in FAMILY]
# std::sin( and ::sin( of any form, and the C names sinf( and sinl( (a bare
# sin( is as often a function of our own, such as log()).
CALL = re.compile(r'(?:\bstd\s*::\s*|(?<![\w:.>])::\s*)(' + alternatives(FAMILY + C_NAMES) + r')\s*\(' +
                  r'|(?<![\w:.>])(' + alternatives(C_NAMES) + r')\s*\(')
ALLOWED = {'platform/engine/math_functions.cpp', 'platform/engine/math_functions.h'}


def code_of(text: str) -> str:
    """The text without comments and string literals (each line kept, for the line numbers)."""
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group().count('\n'), text, flags=re.S)
    text = re.sub(r'R"([^(\s]*)\((.*?)\)\1"', lambda m: '""' + '\n' * m.group().count('\n'), text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r'//[^\n]*', '', text)


def main(src: pathlib.Path) -> int:
    faults, files = [], 0
    for f in sorted(src.rglob('*')):
        rel = f.relative_to(src).as_posix()
        if f.suffix not in ('.h', '.cpp') or not f.is_file() or rel.startswith('platform/compat/') or rel in ALLOWED:
            continue
        files += 1
        for n, line in enumerate(code_of(f.read_text(encoding='utf-8')).split('\n'), 1):
            for m in CALL.finditer(line):
                name = m.group(1) or m.group(2)
                ours = name if name in FAMILY else name[:-1]
                faults.append(f'{rel}:{n}: calls the C library\'s {name}: use math::{ours} (platform/engine/math_functions.h)')
    if files < 100:  # a wrong folder would pass with nothing checked
        faults.append(f'only {files} sources found under {src}')
    for line in faults:
        print(line)
    print(f'{files} files checked, {len(faults)} calls of the C library\'s float functions')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1])))
