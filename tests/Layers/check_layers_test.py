#!/usr/bin/env python3
"""check_layers.py catches each kind of wrong use planted in a scratch copy of the tree, naming
the file and the breach, and passes the real tree.

Usage: check_layers_test.py SOURCE_ROOT
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
COPIED = ("Platform", "Resources", "Sources", "Simulator", "bench", "tests/Support")
sys.path.insert(0, os.path.dirname(CHECK))
from check_layers import SOURCE_FILES  # noqa: E402  (what the check reads is what the copy needs)
KEPT = SOURCE_FILES + ("CMakeLists.txt",)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check(root):
    run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return run.returncode, run.stdout


class Scratch:
    """A scratch copy of the tree to plant in."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, self.scratch)
        for top in COPIED:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(self.scratch, top),
                            ignore=lambda d, names: [n for n in names if os.path.isfile(os.path.join(d, n))
                                                     and not n.endswith(KEPT)])
        os.makedirs(os.path.join(self.scratch, "docs"))
        shutil.copy(os.path.join(ROOT, "docs", "ARCHITECTURE.md"), os.path.join(self.scratch, "docs"))

    def plant(self, path, text, at_start=False):
        full = os.path.join(self.scratch, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        old = read(full) if os.path.exists(full) else ""
        with open(full, "w", encoding="utf-8") as f:
            f.write(text + old if at_start else old + text)

    def replace(self, path, old, new):
        full = os.path.join(self.scratch, path)
        text = read(full)
        self.assertIn(old, text)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))


class PlantedBreaches(Scratch, unittest.TestCase):
    def test_the_copy_alone_passes(self):
        self.assertEqual(check(self.scratch), (0, "20 libraries, 0 breaches of the layers\n"))

    def test_each_planted_breach_is_named(self):
        cases = [
            ("an angle include upward",
             lambda: self.plant("Sources/Util/ColorConstant.cpp", "#include <Market/DataProvider/DataEngine.h>\n"),
             "Sources/Util/ColorConstant.cpp includes Market/DataProvider/DataEngine.h (MarketDataProvider), "
             "which docs/ARCHITECTURE.md does not give Util"),
            ("an include spaced and tabbed",
             lambda: self.plant("Sources/Market/DataProvider/DataEngine.h", "  #\tinclude  <Market/Tech/KLineIndicators.h>\n"),
             "Sources/Market/DataProvider/DataEngine.h includes Market/Tech/KLineIndicators.h (MarketTech), "
             "which docs/ARCHITECTURE.md does not give MarketDataProvider"),
            ("Platform's core including its UI",
             lambda: self.plant("Platform/Core/Clock.cpp", '#include "UI/Application.h"\n'),
             "Platform/Core/Clock.cpp includes UI/Application.h (PlatformUI), "
             "which docs/ARCHITECTURE.md does not give PlatformCore"),
            ("a skipped layer the row does not name",
             lambda: self.plant("Sources/Market/Tech/CMA.cpp", '#include "Socket/Socket.h"\n'),
             "Sources/Market/Tech/CMA.cpp includes Socket/Socket.h (Socket), "
             "which docs/ARCHITECTURE.md does not give MarketTech"),
            ("an include of no file of the tree",
             lambda: self.plant("Sources/Util/ColorConstant.cpp", '#include "Market/DataProvider/NoSuchHeader.h"\n'),
             "Sources/Util/ColorConstant.cpp includes Market/DataProvider/NoSuchHeader.h, "
             "which resolves to no file of the tree"),
            ("an angle include of a tree folder's missing header",
             lambda: self.plant("Platform/Core/Clock.cpp", "#include <UI/NoSuchView.h>\n"),
             "Platform/Core/Clock.cpp includes UI/NoSuchView.h, which resolves to no file of the tree"),
            ("an include in a .inl no source includes",
             lambda: self.plant("Sources/Util/Drawing.inl", '#include "Market/DataProvider/DataEngine.h"\n'),
             "Sources/Util/Drawing.inl includes Market/DataProvider/DataEngine.h (MarketDataProvider), "
             "which docs/ARCHITECTURE.md does not give Util"),
            ("an include in a .hh",
             lambda: self.plant("Sources/Socket/Frames.hh", '#include "Trade/DataProvider/TradeFunctions.h"\n'),
             "Sources/Socket/Frames.hh includes Trade/DataProvider/TradeFunctions.h (TradeDataProvider), "
             "which docs/ARCHITECTURE.md does not give Socket"),
            ("an include in a .cxx",
             lambda: self.plant("Platform/Foundation/Extra.cxx", "#include <Graphics/Image.h>\n"),
             "Platform/Foundation/Extra.cxx includes Graphics/Image.h (PlatformGraphics), "
             "which docs/ARCHITECTURE.md does not give PlatformFoundation"),
            ("an include in a file of any name that an include reaches",
             lambda: (self.plant("Sources/Util/Rows.table", '#include "Market/Tech/KLineIndicators.h"\n'),
                      self.plant("Sources/Util/ColorConstant.cpp", '#include "Rows.table"\n')),
             "Sources/Util/Rows.table includes Market/Tech/KLineIndicators.h (MarketTech), "
             "which docs/ARCHITECTURE.md does not give Util"),
            ("a library the table does not know",
             lambda: (self.plant("Sources/Extra/CMakeLists.txt", "qel_library(Extra DEPS PlatformCore)\n"),
                      self.plant("Sources/Extra/Extra.h", "#pragma once\n")),
             "Extra: not in the table of docs/ARCHITECTURE.md"),
            ("a header of no library",
             lambda: self.plant("Sources/Util/ColorConstant.cpp", '#include "bench/Support/Nothing.h"\n'),
             "Sources/Util/ColorConstant.cpp includes bench/Support/Nothing.h (bench/Support/Nothing.h), "
             "which belongs to no library of the program"),
            ("a header of the tests",
             lambda: self.plant("Sources/Socket/Socket.cpp", '#include "tests/Support/Patience.h"\n'),
             "Sources/Socket/Socket.cpp includes tests/Support/Patience.h (tests/Support/Patience.h), "
             "which belongs to no library of the program"),
            ("a link the row does not name",
             lambda: self.replace("Sources/Market/Tech/CMakeLists.txt", "DEPS MarketDataProvider",
                                  "DEPS MarketDataProvider Socket"),
             "MarketTech links Socket, which docs/ARCHITECTURE.md does not give it"),
            ("a use the table names but the code never makes",
             lambda: self.replace("docs/ARCHITECTURE.md", "| `MarketTech` | `MarketDataProvider`, `Util` |",
                                  "| `MarketTech` | `MarketDataProvider`, `Util`, `Socket` |"),
             "docs/ARCHITECTURE.md gives MarketTech Socket, which it neither includes nor links"),
        ]
        # A header outside every library's folder, for the case that includes it.
        self.plant("bench/Support/Nothing.h", "#pragma once\n")
        pristine = os.path.join(tempfile.mkdtemp(prefix="layers-pristine-"), "tree")
        self.addCleanup(shutil.rmtree, os.path.dirname(pristine))
        shutil.copytree(self.scratch, pristine)
        for what, plant, breach in cases:
            with self.subTest(what):
                shutil.rmtree(self.scratch)
                shutil.copytree(pristine, self.scratch)
                plant()
                status, out = check(self.scratch)
                self.assertEqual(status, 1, out)
                self.assertIn(breach + "\n", out)
                self.assertIn("1 breaches of the layers", out)


class OutsideHeaders(Scratch, unittest.TestCase):
    def test_outside_and_system_headers_pass(self):
        # Angled includes of no folder of the tree are the system's or an outside library's.
        self.plant("Sources/Util/ColorConstant.cpp", "#include <no_such_system_header.h>\n#include <nosuch/lib.h>\n")
        self.assertEqual(check(self.scratch), (0, "20 libraries, 0 breaches of the layers\n"))


class RealTree(unittest.TestCase):
    def test_passes(self):
        status, out = check(ROOT)
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main(verbosity=1)
