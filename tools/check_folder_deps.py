#!/usr/bin/env python3
"""Checks the include graph between the folders of src/.

Usage: check_folder_deps.py SRC_DIR

Reads the #include "folder/..." lines of every non-test source (tests and
fuzz targets may reach anything) and fails when the folders form a cycle or
when a product folder includes the test helpers of src/testing. Prints the
graph, one folder per line with the folders it includes.
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([a-z_]+)/')
TEST_ONLY = re.compile(r"_(test|fuzz)\.cpp$")


def folder_graph(src):
    graph = {}
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        deps = graph.setdefault(folder, set())
        for root, _, files in os.walk(path):
            for name in files:
                if TEST_ONLY.search(name) or not name.endswith((".h", ".cpp", ".inc")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1) != folder and os.path.isdir(os.path.join(src, m.group(1))):
                            deps.add(m.group(1))
    return graph


def find_cycle(graph):
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for dep in sorted(graph.get(node, ())):
            if state.get(dep) == "open":
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    graph = folder_graph(src)
    for folder, deps in sorted(graph.items()):
        print(f"{folder:10} -> {' '.join(sorted(deps))}")
    failed = False
    cycle = find_cycle(graph)
    if cycle:
        print("cycle: " + " -> ".join(cycle))
        failed = True
    for folder, deps in sorted(graph.items()):
        if folder != "testing" and "testing" in deps:
            print(f"{folder} includes the test helpers of src/testing")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
