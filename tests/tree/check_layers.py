#!/usr/bin/env python3
"""Every #include of ours points down the layers: a folder includes only
folders of a lower rank (or itself). A new folder must be given a rank here."""
import pathlib
import re
import sys

# Lower ranks sit under higher ones. Folders of one rank do not include each other.
RANKS = {
    'platform/engine': 0, 'platform/compat': 0,
    'platform/web': 1,  # the browser page around the program
    'platform/physics': 1, 'platform/anim': 1, 'platform/audio': 1, 'platform/adsdk': 1, 'platform/followcam': 1, 'platform/cli': 1,
    'platform/input': 2, 'platform/nav': 2,
    'platform/ui': 3, 'platform/shooter': 3,
    'platform/appearance': 4, 'platform/controls': 4,
    'platform/render': 5,
    # The game stands on the whole platform.
    'progress': 10, 'util': 10, 'bot': 10, 'camera': 10,
    'audio': 11, 'ai': 11,
    'missions': 12,
    'screens': 13,
    'ads': 14,
    'menus': 15,
    'app': 20,
}


def folder_of(path: str) -> str:
    parts = path.split('/')
    return '/'.join(parts[:2]) if parts[0] == 'platform' else parts[0]


def main(src: pathlib.Path) -> int:
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults, files = [], 0
    for f in sorted(src.rglob('*')):
        if f.suffix not in ('.h', '.cpp') or not f.is_file():
            continue
        files += 1
        here = folder_of(f.relative_to(src).as_posix())
        if here not in RANKS:
            faults.append(f'{f.relative_to(src)}: folder "{here}" has no rank in {__file__}')
            continue
        for target in include.findall(f.read_text(encoding='utf-8')):
            there = folder_of(target)
            if there == here or '/' not in target:
                continue
            if there not in RANKS:
                faults.append(f'{f.relative_to(src)}: includes "{target}" from a folder with no rank')
            elif RANKS[there] >= RANKS[here]:
                faults.append(f'{f.relative_to(src)}: includes "{target}", which sits at or above "{here}"')
    if files < 100:  # a wrong folder would pass with nothing checked
        faults.append(f'only {files} sources found under {src}')
    for line in faults:
        print(line)
    print(f'{files} files checked, {len(faults)} includes against the layers')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1])))
