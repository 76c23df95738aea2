#!/usr/bin/env python3
"""Lists the include loops in engine/ and game/ and exits 1 when there is one.

    include_loops.py [--units] [ROOT]

By default the nodes are files: a header that reaches itself through the headers it includes compiles
only by the luck of the include order. With --units a header and its source are one node, so a.cpp
including b.h while b.cpp includes a.h is a loop too: neither half can be tested or moved without the
other. Parts that belong together (the objects, components and world of the engine core) form such
loops on purpose; between a parent and its children a loop is a sign the child should raise an event.
"""
import os
import re
import sys

args = [a for a in sys.argv[1:] if a != "--units"]
units = len(args) < len(sys.argv) - 1
root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = {}
for top in ("engine", "game"):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), root)
            unit = os.path.splitext(path)[0] if units else path
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for target in include.findall(f.read()):
                    other = os.path.splitext(target)[0] if units else target
                    if other != unit and other.startswith(("engine/", "game/")):
                        edges.setdefault(unit, set()).add(other)

# Tarjan's strongly connected components, iteratively so deep chains need no recursion limit.
index, low, on_stack, stack, loops, counter = {}, {}, set(), [], [], [0]
for start in sorted(edges):
    if start in index:
        continue
    work = [(start, iter(sorted(edges.get(start, ()))))]
    index[start] = low[start] = counter[0]; counter[0] += 1
    stack.append(start); on_stack.add(start)
    while work:
        node, children = work[-1]
        child = next(children, None)
        if child is not None:
            if child not in index:
                index[child] = low[child] = counter[0]; counter[0] += 1
                stack.append(child); on_stack.add(child)
                work.append((child, iter(sorted(edges.get(child, ())))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop(); on_stack.discard(top); component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                loops.append(sorted(component))

for loop in loops:
    print("include loop: " + " <-> ".join(loop))
print(f"include_loops: {len(loops)}")
sys.exit(1 if loops else 0)
