#!/usr/bin/env python3
"""Who includes whom among the game's folders.

Lists, for every file of the given folders, the files of those folders it includes, then the pairs of
folders that include each other, and the loops of files (strongly connected components) of more than one
file. Usage: tools/include-graph.py [--files] [--check] [--below LOW:HIGH]... [--root DIR] [FOLDER...]
(default: the game folders of CMakeLists.txt). --check exits with 1 when a pair, a loop or a file of a LOW
folder that includes one of its HIGH folder (--below: two folders of one library, in their order) is found.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
for arg in sys.argv[1:]:
    if arg.startswith("--root="):
        ROOT = os.path.abspath(arg[len("--root="):])
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def game_folders():
    # The folders of the game's layers, lowest first, as CMakeLists.txt lists them.
    text = open(os.path.join(ROOT, "CMakeLists.txt")).read()
    folders = []
    for name, items in re.findall(r"set\(MERGEARMY_(\w+)_FOLDERS ([^)$]*)\)", text):
        if name not in ("GAME", "GAME_TEST"):
            folders += items.split()
    return folders


def files_of(folders):
    found = []
    for folder in folders:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.relpath(os.path.join(base, name), ROOT))
    return sorted(found)


def folder_of(path, folders):
    return max((f for f in folders if path.startswith(f + "/")), key=len)


def strongly_connected(nodes, edges):
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in edges[node]:
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            groups.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)
    return groups


def main():
    global ROOT
    args = sys.argv[1:]
    show_files = "--files" in args
    check = "--check" in args
    below, rest = [], []
    i = 0
    while i < len(args):
        if args[i] in ("--below", "--root") and i + 1 < len(args):
            if args[i] == "--below":
                below.append(tuple(args[i + 1].split(":", 1)))
            else:
                ROOT = os.path.abspath(args[i + 1])
            i += 2
            continue
        rest.append(args[i])
        i += 1
    folders = [a for a in rest if not a.startswith("--")] or game_folders()
    files = files_of(folders)
    known = set(files)
    edges = defaultdict(set)
    for path in files:
        for line in open(os.path.join(ROOT, path), encoding="utf-8"):
            match = INCLUDE.match(line)
            if match and match.group(1) in known and match.group(1) != path:
                edges[path].add(match.group(1))
    # A .cpp and its header are one unit: the header's includes and the source's count alike.
    units = defaultdict(set)
    for path in files:
        unit = os.path.splitext(path)[0]
        for target in edges[path]:
            units[unit].add(os.path.splitext(target)[0])
    folder_pairs = defaultdict(list)
    for path in files:
        for target in sorted(edges[path]):
            a, b = folder_of(path, folders), folder_of(target, folders)
            if a != b:
                folder_pairs[(a, b)].append(f"{path} -> {target}")
    if show_files:
        for path in files:
            if edges[path]:
                print(f"{path}: {' '.join(sorted(edges[path]))}")
        print()
    print("folders that include each other:")
    pairs = sorted({tuple(sorted(p)) for p in folder_pairs if (p[1], p[0]) in folder_pairs})
    for a, b in pairs:
        print(f"  {a} <-> {b}: {len(folder_pairs[(a, b)])} includes one way, {len(folder_pairs[(b, a)])} back")
    print(f"{len(pairs)} pairs")
    nodes = sorted({os.path.splitext(p)[0] for p in files})
    loops = [g for g in strongly_connected(nodes, units) if len(g) > 1]
    print("loops of files (a .cpp and its .h as one):")
    for group in sorted(loops, key=len, reverse=True):
        print(f"  {len(group)} files: {' '.join(group)}")
    print(f"{len(loops)} loops")
    upward = []
    for low, high in below:
        upward += folder_pairs.get((low, high), [])
        print(f"{low} below {high}: {len(folder_pairs.get((low, high), []))} includes upward")
    for include in upward:
        print(f"  {include}")
    if check and (pairs or loops or upward):
        sys.exit(1)


if __name__ == "__main__":
    sys.exit(main())
