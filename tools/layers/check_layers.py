#!/usr/bin/env python3
"""Fails when a folder of src/ includes a folder above it.

Each folder may include its own headers and those of folders of a lower rank;
folders of the same rank are peers and do not include each other.
Usage: check_layers.py [SRC_DIR]   (default: the src/ beside tools/)
       check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

# Lowest first. Peers share a rank.
RANKS = {
    'shell': 0,
    'api': 1,
    'library': 2,
    'lyrics': 3,
    'player': 4,
    'video': 5, 'comments': 5,
    'catalogue': 6, 'accounts': 6, 'collection': 6,
    'more': 7,
    'home': 8,
    'app': 9,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/')


def violations(src_dir):
    found = []
    for folder in sorted(os.listdir(src_dir)):
        path = os.path.join(src_dir, folder)
        if not os.path.isdir(path):
            continue
        if folder not in RANKS:
            found.append(f'{folder}/: folder without a layer (add it to RANKS in {os.path.basename(__file__)})')
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                file = os.path.join(root, name)
                with open(file, encoding='utf-8') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target == folder or target not in RANKS and not os.path.isdir(os.path.join(src_dir, target)):
                            continue
                        if RANKS.get(target, len(RANKS)) >= RANKS[folder]:
                            rel = os.path.relpath(file, src_dir)
                            found.append(f'src/{rel}:{number}: {folder}/ includes {target}/, which is not below it')
    return found


def self_test():
    """The check must catch an upward include and a peer include, and pass a downward one."""
    cases = [
        ('shell/A.h', '#include "shell/B.h"\n', False),
        ('player/A.cpp', '#include "api/Media.h"\n', False),
        ('api/A.cpp', '#include "player/AudioPlayerModel.h"\n', True),
        ('catalogue/A.cpp', '#include "accounts/Onboarder.h"\n', True),
        ('shell/A.h', '  #  include "app/App.h"\n', True),
        ('home/A.cpp', '#include <QObject>\n#include "catalogue/X.h"\n', False),
    ]
    failed = 0
    for rel, text, should_fail in cases:
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, os.path.dirname(rel)))
            with open(os.path.join(tmp, rel), 'w', encoding='utf-8') as f:
                f.write(text)
            got = bool(violations(tmp))
            if got != should_fail:
                failed += 1
                print(f'self-test: {rel} with {text.strip()!r}: expected {"a" if should_fail else "no"} violation')
    print('self-test:', 'ok' if not failed else f'{failed} case(s) wrong')
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    src_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src')
    found = violations(os.path.normpath(src_dir))
    for v in found:
        print(v)
    print('layers:', 'ok' if not found else f'{len(found)} upward include(s)')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
