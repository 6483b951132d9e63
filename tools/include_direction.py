#!/usr/bin/env python3
"""Checks that the project's own includes run one way between its folders.

    include_direction.py [source root]

Reads every `#include "..."` line of the product's sources and names, by file and
line, each one that goes against the direction below; exits with 1 when there is
any. Nothing is compiled. The root defaults to the folder above tools/.
"""

import pathlib
import re
import sys

# What each part may include besides itself. "model" is the compressor model: the
# files of processor/ that build without the framework (MODEL_FILES).
MAY_INCLUDE = {
    "editor": {"brand", "knobs", "presets", "processor", "support"},
    "brand": {"presets", "support"},
    "processor": {"presets", "support", "model"},
    "knobs": {"support"},
    "presets": {"support"},
    "support": set(),
    "model": set(),
}

# The model's files by name without extension: the sources of the vsim_model library
# (project/CMakeLists.txt) and the headers that only they need.
MODEL_FILES = {
    "CompressorModel",
    "CompressorSettings",
    "DecibelLanes",
    "DetectorLevels",
    "GainLanes",
    "SimulationKernel",
    "ThresholdSweep",
    "ThresholdSweepAvx",
}

# The one arrow back: the processor's createEditor makes the editor.
EXCEPTIONS = {("processor/PluginProcessor.cpp", "editor/PluginEditor.h")}

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
MODEL_LIBRARY = re.compile(r"add_library\s*\(\s*vsim_model\b([^)]*)\)")


def part_of(path):
    """The part a root-relative path belongs to: its first folder, or "model"."""
    folder = path.parts[0] if len(path.parts) > 1 else "the root"
    if folder == "processor" and path.stem in MODEL_FILES:
        return "model"
    return folder


def rule(part):
    names = ["itself"] + sorted(MAY_INCLUDE[part])
    return f"{part} may include only " + (names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1])


def resolve(root, source, name):
    """The root-relative file an include names, looked up as the compiler does: beside
    the including file first, then from the root. None when it is no file of ours."""
    for base in (root / source.parent, root):
        candidate = (base / name).resolve()
        if candidate.is_file() and candidate.is_relative_to(root.resolve()):
            return pathlib.PurePosixPath(candidate.relative_to(root.resolve()).as_posix())
    return None


def model_list_problems(root):
    """A source of the vsim_model library missing from MODEL_FILES would be checked
    as the processor's: name it."""
    project = root / "project" / "CMakeLists.txt"
    if not project.is_file():
        return []
    match = MODEL_LIBRARY.search(project.read_text())
    if match is None:
        return []
    problems = []
    for source in re.findall(r"processor/(\w+)\.cpp", match.group(1)):
        if source not in MODEL_FILES:
            problems.append(f"project/CMakeLists.txt: processor/{source}.cpp builds into vsim_model "
                            f"but is not among the model's files in {pathlib.Path(__file__).name}")
    return problems


def sources(root):
    """The product's sources, root-relative; tests, benchmarks and tools may include anything."""
    for folder in sorted(MAY_INCLUDE.keys() - {"model"}):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path, pathlib.PurePosixPath(path.relative_to(root).as_posix())


def problems_in(root):
    problems = model_list_problems(root)
    for path, source in sources(root):
        part = part_of(source)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), start=1):
            match = INCLUDE.match(line)
            if match is None:
                continue
            name = match.group(1)
            target = resolve(root, source, name)
            where = f'{source}:{number}: includes "{name}"'
            if target is None:
                problems.append(f"{where}, which is no file of the project "
                                "(quotes are for our own headers, named from the root)")
                continue
            target_part = part_of(target)
            if target_part == part or target_part in MAY_INCLUDE[part]:
                continue
            if (str(source), str(target)) in EXCEPTIONS:
                continue
            problems.append(f"{where} ({target_part}), but {rule(part)}")
    return problems


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    problems = problems_in(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} against the direction of includes")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
