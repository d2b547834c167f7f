#!/usr/bin/python3
"""The seam to the platform, checked on the source tree:
- only src/platform includes SDL, OpenGL (epoxy), OpenAL, libmpg123, assimp or Dear ImGui;
- only src/app, the start-up that puts the program together, includes src/platform or
  src/standins: the game's folders see what src/core declares;
- the folders of src depend on each other in one direction only (no cycle of includes).
Prints what breaks a rule and exits 1; prints the folder graph and exits 0 otherwise."""

import os
import re
import sys

PLATFORM_HEADERS = re.compile(
    r'#\s*include\s*[<"](SDL[^>"]*|epoxy/[^>"]*|GL/[^>"]*|AL/[^>"]*|al\.h|alc\.h|alext\.h|'
    r'mpg123\.h|assimp/[^>"]*|imgui[^>"]*)[>"]')
OWN_INCLUDE = re.compile(r'#\s*include\s*"([a-z_]+)/[^"]+"')
# Folders only the start-up may name; each may name itself.
START_UP_ONLY = {"platform", "standins"}
START_UP = "app"


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def main(src):
    faults = []
    graph = {}
    for path in sources(src):
        relative = os.path.relpath(path, src)
        area = relative.split(os.sep)[0]
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if area != "platform" and PLATFORM_HEADERS.search(line):
                    faults.append("%s:%d names a platform library: %s"
                                  % (relative, number, line.strip()))
                own = OWN_INCLUDE.search(line)
                if own and own.group(1) != area:
                    graph.setdefault(area, set()).add(own.group(1))
                    if own.group(1) in START_UP_ONLY and area != START_UP:
                        faults.append("%s:%d names %s, which only %s may: %s"
                                      % (relative, number, own.group(1), START_UP, line.strip()))
    # A cycle among the folders: depth-first search for a path back to where it started.
    def cycle_from(start):
        stack = [(start, [start])]
        while stack:
            node, path = stack.pop()
            for nxt in sorted(graph.get(node, ())):
                if nxt == start:
                    return path + [start]
                if nxt not in path:
                    stack.append((nxt, path + [nxt]))
        return None
    seen = set()
    for area in sorted(graph):
        found = cycle_from(area)
        if found and frozenset(found) not in seen:
            seen.add(frozenset(found))
            faults.append("folders include each other: " + " -> ".join(found))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    for area in sorted(graph):
        print("%-10s -> %s" % (area, ", ".join(sorted(graph[area]))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
