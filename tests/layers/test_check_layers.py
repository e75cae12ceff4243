#!/usr/bin/env python3
"""The include check catches what it is for: each fault planted in a copy of the tree adds
exactly its own line to the check's answer, naming the file and line."""
import os
import runpy
import shutil
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# The script's name has a dash, so it is loaded by path rather than imported.
check_layers = types.SimpleNamespace(
    **runpy.run_path(os.path.join(ROOT, "scripts", "check-layers.py")))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class PlantedFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="orrivale-layers-")
        shutil.copytree(os.path.join(ROOT, "cmake"), os.path.join(cls.tmp, "cmake"))
        for folder in check_layers.GAME_FOLDERS + ["bench"]:
            src = os.path.join(ROOT, folder)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(cls.tmp, folder))
        cls.clean = set(check_layers.check(cls.tmp))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def plant(self, rel, text, new_file=False):
        path = os.path.join(self.tmp, rel)
        if new_file:
            write(path, text)
            self.addCleanup(os.remove, path)
            return None
        with open(path, encoding="utf-8") as f:
            old = f.read()
        self.addCleanup(write, path, old)
        write(path, old + text)
        return old.count("\n") + 1  # the planted line's number

    def added(self):
        return sorted(set(check_layers.check(self.tmp)) - self.clean)

    def test_faults(self):
        cases = [
            # (file, planted text, the fault's start, words it must name)
            ("core/BlockData.h", '#include "ui/SceneMain.h"\n', "core/BlockData.h:{line}:",
             ["ui/SceneMain.h", "orrivale_screens", "orrivale_model"]),
            ("board/GameTile.cpp", '#include "ui/UIPopupPause.h"\n', "board/GameTile.cpp:{line}:",
             ["ui/UIPopupPause.h", "orrivale_screens"]),
            ("engine/Node.h", "#include <SDL.h>\n", "engine/Node.h:{line}:", ["<SDL.h>"]),
            ("data/Data.h", '#include "engine/Input.h"\n', "data/Data.h:{line}:",
             ["engine/Input.h", "orrivale_engine"]),
            ("ui/UIManager.h", '#include "no/Such.h"\n', "ui/UIManager.h:{line}:", ["no/Such.h"]),
        ]
        for rel, text, start, words in cases:
            with self.subTest(rel=rel, text=text):
                line = self.plant(rel, text)
                added = self.added()
                self.assertEqual(len(added), 1, added)
                self.assertTrue(added[0].startswith(start.format(line=line)), added[0])
                for w in words:
                    self.assertIn(w, added[0])
                self.doCleanups()
                self.assertEqual(self.added(), [])

    def test_a_file_in_no_layer(self):
        self.plant("core/Stray.cpp", "int stray;\n", new_file=True)
        self.assertEqual(self.added(), ["core/Stray.cpp: in no layer of cmake/Layers.cmake"])

    def test_a_layer_that_reaches_up_in_the_manifest(self):
        path = os.path.join(self.tmp, "cmake", "Layers.cmake")
        with open(path, encoding="utf-8") as f:
            old = f.read()
        self.addCleanup(write, path, old)
        write(path, old.replace("orrivale_layer(orrivale_engine_core\n",
                                 "orrivale_layer(orrivale_engine_core\n  DEPENDS orrivale_model\n"))
        self.assertTrue(any("depends on itself" in a for a in self.added()), self.added())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
