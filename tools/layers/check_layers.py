#!/usr/bin/env python3
"""Fails when a source file under engine/ or game/ includes a header of a higher layer.

The layers are listed, lowest first, in layers.txt next to this script. Usage:
    check_layers.py REPOSITORY_ROOT [LAYERS_FILE]
Prints each disallowed include as "file:line: includes header (layer a above layer b)".
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s*"((?:engine|game)/[^"]+)"')
MODULES = ("engine", "game")


def folder(path):
    """The layer folder of a repository path: engine/x/y.h -> engine/x, engine/y.h -> engine."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def read_layers(file):
    ranks, allowed, problems = {}, set(), []
    rank = 0
    for number, line in enumerate(open(file, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("allow "):
            words = line.split()
            if len(words) < 5 or words[2] != "->":
                problems.append(f"{file}:{number}: expected 'allow FILE -> HEADER reason'")
            else:
                allowed.add((words[1], words[3]))
            continue
        for name in line.split():
            if name in ranks:
                problems.append(f"{file}:{number}: {name} is listed twice")
            ranks[name] = rank
        rank += 1
    return ranks, allowed, problems


def check(root, layers_file):
    ranks, allowed, problems = read_layers(layers_file)
    used = set()
    for module in MODULES:
        for directory, _, files in os.walk(os.path.join(root, module)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                own = folder(path)
                if own not in ranks:
                    problems.append(f"{path}: its folder {own} is not listed in {layers_file}")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = match.group(1)
                        other = folder(header)
                        if other not in ranks:
                            problems.append(f"{path}:{number}: includes {header} from an unlisted folder {other}")
                        elif ranks[other] > ranks[own]:
                            if (path, header) in allowed:
                                used.add((path, header))
                            else:
                                problems.append(f"{path}:{number}: includes {header} ({other} is a layer above {own})")
    for path, header in sorted(allowed - used):
        problems.append(f"{layers_file}: 'allow {path} -> {header}' no longer happens; remove it")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    layers_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "layers.txt")
    problems = check(root, layers_file)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layer order in {layers_file}")
        return 1
    print("every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
