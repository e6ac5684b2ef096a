#!/usr/bin/env python3
"""The libraries use only what docs/ARCHITECTURE.md allows them.

The page's table "who may include whom" gives each library every library it uses directly: whose
headers it includes or which it links. Nothing passes through: a library that includes a header of
one it reaches only through another breaks the table all the same. Every include is read, quoted
or angled, and held to the library that owns the header it finds (the compiler's search order:
the including file's folder for a quoted one, then the include roots). Platform's five layers are
libraries of their own. The check also fails on a library missing from the table, a header that
belongs to no library or to the tests, a library whose CMake links another's, and a use the table
lists that the library never makes. Every file the compiler would take is read, whatever its
extension (.inl, .hh, .cxx, .ipp, …), and so is any file an include reaches. An include the check
cannot resolve is a breach when it is quoted (the compiler would look in the tree first) or names
a folder of the tree (<Market/…>); an angled one that names neither is an outside library's or
the system's, and is not checked.

Usage: check_layers.py SOURCE_ROOT. Exit status 1 with one line per breach.
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
# Where the code of the checked libraries lives; the folders the compiler searches for includes.
CODE = ("Platform", "Resources", "Sources", "Simulator")
INCLUDE_ROOTS = ("Platform", "Sources", ".")
# What GCC and Clang compile as C or C++, and what code includes as its own pieces.
SOURCE_FILES = (".c", ".cc", ".cp", ".cpp", ".cxx", ".c++", ".C", ".CPP", ".i", ".ii", ".cppm", ".ixx", ".mpp",
                ".h", ".hh", ".hp", ".hpp", ".hxx", ".h++", ".H", ".HPP", ".tcc", ".inl", ".ipp", ".tpp", ".txx",
                ".inc", ".def")
# Any include form: quoted or angled, spaces around the hash and before the name.
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.M)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def targets():
    """Each library's folders, the libraries it links, and the umbrella targets (INTERFACE ones
    that only gather others, like Platform), from the CMakeLists."""
    folders, links, umbrellas, linked_from = {}, {}, set(), []
    for top in CODE:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            if "CMakeLists.txt" not in files:
                continue
            rel = os.path.relpath(folder, ROOT)
            text = re.sub(r"#[^\n]*", "", read(os.path.join(rel, "CMakeLists.txt")))
            variables = {m.group(1): m.group(2).split() for m in re.finditer(r"set\((\w+)\s+([^)]*)\)", text)}
            for m in re.finditer(r"add_library\((\w+)\s+INTERFACE\s*\)", text):
                umbrellas.add(m.group(1))
            for m in re.finditer(r"(?:qel_library|add_library)\((\w+)", text):
                folders.setdefault(m.group(1), set()).add(rel)
                links.setdefault(m.group(1), set())
            for m in re.finditer(r"qel_library\((\w+)(?:\s+DEPS\s+([^)]*))?\)", text):
                links[m.group(1)].update(expand(m.group(2) or "", variables))
            for m in re.finditer(r"target_link_libraries\((\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)?([^)]*)\)", text):
                links.setdefault(m.group(1), set()).update(expand(m.group(2), variables))
                linked_from.append((rel, m.group(1)))
            # A foreach over a list of areas (the codecs, the shell's libraries) links each one.
            for m in re.finditer(r"foreach\((\w+)\s+([^)]*)\)(.*?)endforeach", text, re.S):
                var, items, body = m.groups()
                for use in re.finditer(r"(?:target_link_libraries\((\w+)[^)]*\$\{" + var + r"\}"
                                       r"|list\(APPEND\s+(\w+)\s+\$\{" + var + r"\}\))", body):
                    names = [i for i in items.split() if i not in ("IN", "LISTS", "ITEMS")]
                    if use.group(1):
                        links.setdefault(use.group(1), set()).update(names)
                    else:
                        variables.setdefault(use.group(2), []).extend(names)
            for m in re.finditer(r"qel_library\((\w+)\s+DEPS\s+\$\{(\w+)\}", text):
                links[m.group(1)].update(expand("${%s}" % m.group(2), variables))
    # Each folder's CMakeLists gives its own library's links, never another folder's.
    strays = sorted({(rel, name) for rel, name in linked_from if name in folders and rel not in folders[name]})
    # An umbrella stands for what it gathers; it is no layer of its own.
    for name in links:
        links[name] = unfold(links[name], links, umbrellas)
    for name in umbrellas:
        folders.pop(name, None)
        links.pop(name, None)
    return folders, links, strays


def unfold(names, links, umbrellas):
    out = set()
    for name in names:
        out |= unfold(links.get(name, ()), links, umbrellas) if name in umbrellas else {name}
    return out


def expand(words, variables):
    out = set()
    for word in words.split():
        m = re.fullmatch(r"\$\{(\w+)\}", word)
        for name in (variables.get(m.group(1), []) if m else [word]):
            if "::" not in name and not name.startswith("$") and not name.startswith("-") and name.isidentifier():
                out.add(name)
    return out


def allowed_by_page(libraries):
    """The table's rows: library → the libraries it uses directly, and the rows whose cell says
    "every library" (the shell: every library but those the cell names)."""
    page = read("docs/ARCHITECTURE.md")
    section = page.split("Who may include whom", 1)[1].split("\n\n", 1)[1].split("\n\n", 1)[0]
    rows, everything = {}, set()
    for line in section.splitlines()[2:]:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        names = re.findall(r"`(\w+)`", cells[0])
        uses = set(re.findall(r"`(\w+)`", cells[1]))
        for name in names:
            if cells[1].startswith("every library"):
                rows[name] = set(libraries) - {name} - uses
                everything.add(name)
            else:
                rows[name] = set(uses)
    return rows, everything


def owner(path, folders):
    """The library whose folder holds the file (the deepest such folder)."""
    best, depth = None, -1
    for name, dirs in folders.items():
        for d in dirs:
            if (path + "/").startswith(d + "/") and d.count("/") > depth:
                best, depth = name, d.count("/")
    return best


def resolve(including, header, quoted):
    bases = ((os.path.dirname(including),) if quoted else ()) + INCLUDE_ROOTS
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, header))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def ours(header):
    """Whether an angled include names a folder or file at the top of an include root."""
    first = os.path.normpath(header).split(os.sep)[0]
    return first not in ("", ".", "..") and any(os.path.exists(os.path.join(ROOT, base, first))
                                               for base in INCLUDE_ROOTS)


def includes(folders):
    """(file, its library, the header as written, the file it finds or None, that file's library),
    for every code file and every file an include reaches."""
    pending = []
    for top in CODE:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            pending += [os.path.relpath(os.path.join(folder, f), ROOT) for f in sorted(files) if f.endswith(SOURCE_FILES)]
    seen = set(pending)
    while pending:
        path = pending.pop(0)
        name = owner(path, folders)
        for m in INCLUDE.finditer(read(path)):
            header, quoted = m.group(1) or m.group(2), m.group(1) is not None
            target = resolve(path, header, quoted)
            if target is None:
                if quoted or ours(header):
                    yield path, name, header, None, None
                continue
            if target not in seen and target.startswith(tuple(top + "/" for top in CODE)):
                seen.add(target)
                pending.append(target)
            yield path, name, header, target, owner(target, folders)


def main():
    folders, links, strays = targets()
    rows, everything = allowed_by_page(folders)
    breaches = [f"{rel}/CMakeLists.txt links {name}, whose own CMakeLists should" for rel, name in strays]
    for name in sorted(folders):
        if name not in rows:
            breaches.append(f"{name}: not in the table of docs/ARCHITECTURE.md")
    for name in sorted(set(rows) - set(folders)):
        breaches.append(f"{name}: in the table of docs/ARCHITECTURE.md, but no such library")
    used = {name: set(uses & set(folders)) for name, uses in links.items()}
    for name, uses in sorted(links.items()):
        for lib in sorted(uses & set(folders)):
            if name in rows and lib != name and lib not in rows[name]:
                breaches.append(f"{name} links {lib}, which docs/ARCHITECTURE.md does not give it")
    for path, name, header, target, lib in includes(folders):
        if target is None:
            breaches.append(f"{path} includes {header}, which resolves to no file of the tree")
            continue
        if target.startswith("tests/") or lib is None:
            breaches.append(f"{path} includes {header} ({target}), which belongs to no library of the program")
            continue
        if name is None or name == lib:
            continue
        used.setdefault(name, set()).add(lib)
        if name in rows and lib not in rows[name]:
            breaches.append(f"{path} includes {header} ({lib}), which docs/ARCHITECTURE.md does not give {name}")
    # The table says no more than the code does: each use it lists is made.
    for name, uses in sorted(rows.items()):
        if name in folders and name not in everything:
            for lib in sorted(uses - used.get(name, set())):
                breaches.append(f"docs/ARCHITECTURE.md gives {name} {lib}, which it neither includes nor links")
    for line in breaches:
        print(line)
    print(f"{len(folders)} libraries, {len(breaches)} breaches of the layers")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
