#!/usr/bin/env python3
"""The libraries use only what docs/ARCHITECTURE.md allows them.

The page's table "who may include whom" gives each library the libraries it may use directly.
A library's CMake links (qel_library DEPS, target_link_libraries) must be among them, and every
header it includes must belong to itself or to a library it may reach through them. Platform is
one library here (PlatformCore … PlatformHosts), which every other may use; outside libraries are
not checked.

Usage: check_layers.py SOURCE_ROOT. Exit status 1 with one line per breach.
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
# Where the code of the checked libraries lives; the folders the compiler searches for "…" includes.
CODE = ("Sources", "Simulator", "Platform")
INCLUDE_ROOTS = ("Platform", "Sources", ".")


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def platform(name):
    return "Platform" if name.startswith("Platform") else name


def targets():
    """Each library's folder and the libraries it links, from the CMakeLists."""
    folders, links, linked_from = {}, {}, []
    for top in CODE:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            if "CMakeLists.txt" not in files:
                continue
            rel = os.path.relpath(folder, ROOT)
            text = re.sub(r"#[^\n]*", "", read(os.path.join(rel, "CMakeLists.txt")))
            variables = {m.group(1): m.group(2).split() for m in re.finditer(r"set\((\w+)\s+([^)]*)\)", text)}
            for m in re.finditer(r"(?:qel_library|add_library)\((\w+)", text):
                folders.setdefault(platform(m.group(1)), set()).add(rel)
            for m in re.finditer(r"qel_library\((\w+)(?:\s+DEPS\s+([^)]*))?\)", text):
                links.setdefault(platform(m.group(1)), set()).update(expand(m.group(2) or "", variables))
            for m in re.finditer(r"target_link_libraries\((\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)?([^)]*)\)", text):
                links.setdefault(platform(m.group(1)), set()).update(expand(m.group(2), variables))
                linked_from.append((rel, platform(m.group(1))))
            # A foreach over a list of areas (the codecs, the shell's libraries) links each one.
            for m in re.finditer(r"foreach\((\w+)\s+([^)]*)\)(.*?)endforeach", text, re.S):
                var, items, body = m.groups()
                for use in re.finditer(r"(?:target_link_libraries\((\w+)[^)]*\$\{" + var + r"\}"
                                       r"|list\(APPEND\s+(\w+)\s+\$\{" + var + r"\}\))", body):
                    names = [i for i in items.split() if i not in ("IN", "LISTS", "ITEMS")]
                    if use.group(1):
                        links.setdefault(platform(use.group(1)), set()).update(map(platform, names))
                    else:
                        variables.setdefault(use.group(2), []).extend(names)
            for m in re.finditer(r"qel_library\((\w+)\s+DEPS\s+\$\{(\w+)\}", text):
                links.setdefault(platform(m.group(1)), set()).update(expand("${%s}" % m.group(2), variables))
    # Each folder's CMakeLists gives its own library's links, never another folder's.
    strays = sorted({(rel, name) for rel, name in linked_from if name in folders and rel not in folders[name]})
    return folders, links, strays


def expand(words, variables):
    out = set()
    for word in words.split():
        m = re.fullmatch(r"\$\{(\w+)\}", word)
        for name in (variables.get(m.group(1), []) if m else [word]):
            if "::" not in name and not name.startswith("$") and not name.startswith("-") and name.isidentifier():
                out.add(platform(name))
    return out


def allowed_by_page(libraries):
    """The table's rows: library → the libraries it may use directly."""
    page = read("docs/ARCHITECTURE.md")
    section = page.split("Who may include whom", 1)[1].split("\n\n", 1)[1].split("\n\n", 1)[0]
    rows = {}
    for line in section.splitlines()[2:]:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        names = re.findall(r"`(\w+)`", cells[0])
        uses = set(re.findall(r"`(\w+)`", cells[1]))
        for name in names:
            rows[name] = uses
    # Platform stands under every library of the program and qel-sim.
    for name in rows:
        if name != "Platform":
            rows[name].add("Platform")
    if "QelApp" in rows:
        rows["QelApp"] |= set(libraries) - {"QelApp", "SimulatorCore"}
    return rows


def closure(rows, name):
    seen, todo = set(), list(rows.get(name, ()))
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(rows.get(n, ()))
    return seen


def owner(path, folders):
    """The library whose folder holds the file (the deepest such folder)."""
    best, depth = None, -1
    for name, dirs in folders.items():
        for d in dirs:
            if (path + "/").startswith(d + "/") and d.count("/") > depth:
                best, depth = name, d.count("/")
    return best


def resolve(including, header):
    for base in (os.path.dirname(including),) + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def main():
    folders, links, strays = targets()
    rows = allowed_by_page(folders)
    breaches = [f"{rel}/CMakeLists.txt links {name}, whose own CMakeLists should" for rel, name in strays]
    for name in sorted(folders):
        if name not in rows:
            breaches.append(f"{name}: not in the table of docs/ARCHITECTURE.md")
    for name, uses in sorted(links.items()):
        if name not in rows:
            continue
        for used in sorted(uses & set(folders)):
            if used != name and used not in rows[name]:
                breaches.append(f"{name} links {used}, which docs/ARCHITECTURE.md does not give it")
    reach = {name: closure(rows, name) | {name} for name in rows}
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    for top in CODE:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for file in files:
                if not file.endswith((".h", ".cpp", ".c", ".inc")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), ROOT)
                name = owner(path, folders)
                if name not in reach:
                    continue
                with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for header in include.findall(text):
                    target = resolve(path, header)
                    if target is None:
                        continue
                    used = owner(target, folders)
                    if target.startswith("tests/") or (used and used not in reach[name]):
                        breaches.append(f"{path} includes {header} ({used or 'tests'}), "
                                        f"which docs/ARCHITECTURE.md does not let {name} use")
    for line in breaches:
        print(line)
    print(f"{len(folders)} libraries, {len(breaches)} breaches of the layers")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
