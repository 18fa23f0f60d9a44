# SPDX-License-Identifier: MIT
"""The extension evaluator._evaluator, built in one of two ways:

- by default, with the library's own sources (../src, as CMakeLists.txt lists them, the fast form
  included) compiled into the module, optimized as the release preset optimizes the library;
- where EVALUATOR_LIBRARY_DIR names a directory, linked to the shared library libevaluator.so.1 in
  it, as Debian's python3-evaluator is.

The version is the project's, from CMakeLists.txt. setuptools' build directory and egg-info go to
../build/setuptools, outside the source tree's files. Build it from a clone of the project: it
needs ../src and ../CMakeLists.txt."""
import os
import re
from pathlib import Path

from setuptools import Extension, setup

here = Path(__file__).resolve().parent
root = here.parent
if not (root / "CMakeLists.txt").is_file() or not (root / "src" / "evaluator.h").is_file():
    raise SystemExit("evaluator: build it from a clone of the project, whose src/ and CMakeLists.txt it needs")
cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")


def cmake_list(name):
    return re.search(r"set\(" + name + r"\s(.*?)\)", cmake, re.S)[1].split()


version = re.search(r"project\(evaluate VERSION (\S+)", cmake)[1]
build_base = root / "build" / "setuptools"
# The library's objects are put beside their sources' names, ../src/..., under this directory: it
# must be there before the first, since the way to their place leads through it.
library_objects = build_base / "library" / "objects"
library_objects.mkdir(parents=True, exist_ok=True)
library_dir = os.environ.get("EVALUATOR_LIBRARY_DIR")
# What the build writes names the sources relative to the project, not by where it was built.
prefix_map = f"-ffile-prefix-map={root}/="

libraries = []
if library_dir:
    # A distribution's build: its own flags alone (CFLAGS, which may ask for no optimization).
    linked = {"libraries": ["evaluator"], "library_dirs": [library_dir], "extra_compile_args": [prefix_map]}
else:
    linked = {"extra_compile_args": ["-O3", prefix_map]}
    libraries.append(("evaluator", {
        "sources": [f"../{source}" for source in cmake_list("plain_sources") + cmake_list("fast_sources")],
        "include_dirs": ["../src"],
        "cflags": ["-std=c++20", "-O3", "-DNDEBUG", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                   prefix_map],
    }))

module = Extension(
    "evaluator._evaluator",
    sources=["src/module.c"],
    include_dirs=["src", "../src"],
    define_macros=[("Py_LIMITED_API", "0x030B0000")],
    py_limited_api=True,
    # The library's C++ needs the C++ runtime: the module is linked as C++.
    language="c++",
    **linked,
)

setup(
    version=version,
    packages=["evaluator"],
    package_data={"evaluator": ["py.typed", "__init__.pyi"]},
    zip_safe=False,
    ext_modules=[module],
    libraries=libraries,
    options={
        "build": {"build_base": str(build_base)},
        "build_clib": {"build_temp": str(library_objects), "build_clib": str(build_base / "library")},
        "egg_info": {"egg_base": str(build_base)},
        "bdist_wheel": {"py_limited_api": "cp311"},
    },
)
