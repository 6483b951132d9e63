#!/usr/bin/env python3
"""The include-direction check (tools/include_direction.py) on small trees: each case
plants one include, and the check must pass it, or fail naming its file and line. A
last case plants a back include into a copy of the project's own sources.

    include_direction_test.py <source root>
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "tools" / "include_direction.py"

# Every tree holds these (empty) headers, one per part, so that an include names a file.
HEADERS = [
    "editor/PluginEditor.h",
    "editor/CaptureDisplay.h",
    "brand/BrandBar.h",
    "knobs/Kit.h",
    "presets/PresetManager.h",
    "processor/PluginProcessor.h",
    "processor/CompressorModel.h",
    "support/UserFolders.h",
    "tests/editor/EditorTestSupport.h",
]

# (including file, include, passes): the include goes on line 3 of the file.
CASES = [
    ("editor/Window.cpp", "brand/BrandBar.h", True),
    ("editor/Window.cpp", "knobs/Kit.h", True),
    ("editor/Window.cpp", "presets/PresetManager.h", True),
    ("editor/Window.cpp", "processor/PluginProcessor.h", True),
    ("editor/Window.cpp", "support/UserFolders.h", True),
    ("brand/Strip.cpp", "presets/PresetManager.h", True),
    ("brand/Strip.cpp", "support/UserFolders.h", True),
    ("processor/Engine.cpp", "processor/CompressorModel.h", True),
    ("processor/Engine.cpp", "presets/PresetManager.h", True),
    ("processor/CompressorModel.cpp", "processor/CompressorModel.h", True),
    ("knobs/Kit.cpp", "Kit.h", True),  # beside the including file
    ("knobs/Kit.cpp", "support/UserFolders.h", True),
    ("presets/Store.cpp", "support/UserFolders.h", True),
    ("processor/PluginProcessor.cpp", "editor/PluginEditor.h", True),  # createEditor
    ("brand/Strip.cpp", "editor/PluginEditor.h", False),
    ("brand/Strip.cpp", "processor/PluginProcessor.h", False),
    ("brand/Strip.cpp", "knobs/Kit.h", False),
    ("knobs/Kit.cpp", "editor/CaptureDisplay.h", False),
    ("presets/Store.cpp", "brand/BrandBar.h", False),
    ("support/Folders.cpp", "presets/PresetManager.h", False),
    ("processor/Engine.cpp", "brand/BrandBar.h", False),
    ("processor/PluginProcessor.cpp", "editor/CaptureDisplay.h", False),  # the exception is one header
    ("processor/Engine.cpp", "editor/PluginEditor.h", False),  # ... from one file
    ("processor/CompressorModel.cpp", "processor/PluginProcessor.h", False),
    ("processor/GainLanes.h", "support/UserFolders.h", False),
    ("editor/PluginEditor.cpp", "processor/CompressorModel.h", False),  # the model is the processor's
    ("editor/Window.cpp", "tests/editor/EditorTestSupport.h", False),
    ("editor/Window.cpp", "editor/Missing.h", False),
]


def run_check(root):
    done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class IncludeDirection(unittest.TestCase):
    def test_each_include_passes_or_fails_naming_its_file_and_line(self):
        for source, include, passes in CASES:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                for header in HEADERS:
                    (root / header).parent.mkdir(parents=True, exist_ok=True)
                    (root / header).write_text("#pragma once\n")
                (root / source).parent.mkdir(parents=True, exist_ok=True)
                (root / source).write_text(f'// a file\n\n#include "{include}"\n#include <vector>\n')

                code, output = run_check(root)
                if passes:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(f'{source}:3: includes "{include}"', output)
                    self.assertEqual(output.count(": includes "), 1, output)

    def test_a_model_source_left_off_the_list_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "project").mkdir()
            (root / "project" / "CMakeLists.txt").write_text(
                "add_library(vsim_model STATIC\n    ${VANTORY_ROOT}/processor/CompressorModel.cpp\n"
                "    ${VANTORY_ROOT}/processor/NewKernel.cpp)\n")
            code, output = run_check(root)
            self.assertEqual(code, 1, output)
            self.assertIn("processor/NewKernel.cpp builds into vsim_model", output)
            self.assertNotIn("CompressorModel.cpp builds", output)

    def test_a_back_include_planted_in_the_project_fails_naming_its_file_and_line(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = pathlib.Path(folder)
            for part in ["brand", "editor", "knobs", "presets", "processor", "support", "project"]:
                shutil.copytree(ROOT / part, copy / part)
            self.assertEqual(run_check(copy)[0], 0, "the project's own sources pass")

            theme = copy / "brand" / "BrandTheme.cpp"
            lines = theme.read_text().splitlines(keepends=True)
            lines.insert(1, '#include "editor/LookAndFeel.h"\n')
            theme.write_text("".join(lines))

            code, output = run_check(copy)
            self.assertEqual(code, 1, output)
            self.assertIn('brand/BrandTheme.cpp:2: includes "editor/LookAndFeel.h"', output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
