#!/usr/bin/env python3
"""Lists, for each room of core/, the other rooms whose files its files include, and fails when
rooms include each other in a cycle (CMake keeps the floors apart, but all core rooms share one
include path, so only this check sees a room cycle).

    python3 tools/room_includes.py [-v] [source dir]    # -v: the includes behind each edge
"""
import os
import re
import sys

args = [a for a in sys.argv[1:] if a != "-v"]
verbose = "-v" in sys.argv[1:]
root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
core = os.path.join(root, "core")
rooms = sorted(d for d in os.listdir(core) if os.path.isdir(os.path.join(core, d)))


def files(room):
    for folder, _, names in os.walk(os.path.join(core, room)):
        for name in names:
            yield folder, name


owner = {}
for room in rooms:
    for _, name in files(room):
        owner.setdefault(name, room)

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
edges = {room: {} for room in rooms}
for room in rooms:
    for folder, name in files(room):
        with open(os.path.join(folder, name), errors="replace") as source:
            for line in source:
                m = include.match(line)
                target = owner.get(os.path.basename(m.group(1))) if m else None
                if target and target != room:
                    edges[room].setdefault(target, set()).add(f"{name} -> {os.path.basename(m.group(1))}")

for room in rooms:
    print(f"{room:9} -> {', '.join(sorted(edges[room])) or '-'}")
    if verbose:
        for target, why in sorted(edges[room].items()):
            print(f"    {target}: {', '.join(sorted(why))}")

# Strongly connected components of more than one room are the cycles.
index, low, stack, cycles = {}, {}, [], []


def visit(room):
    index[room] = low[room] = len(index)
    stack.append(room)
    for target in edges[room]:
        if target not in index:
            visit(target)
            low[room] = min(low[room], low[target])
        elif target in stack:
            low[room] = min(low[room], index[target])
    if low[room] == index[room]:
        component = []
        while True:
            top = stack.pop()
            component.append(top)
            if top == room:
                break
        if len(component) > 1:
            cycles.append(sorted(component))


for room in rooms:
    if room not in index:
        visit(room)
for cycle in cycles:
    print("cycle:", " <-> ".join(cycle))
sys.exit(1 if cycles else 0)
