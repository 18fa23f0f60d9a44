# SPDX-License-Identifier: MIT
"""The package as it is installed: its version, its names, its stubs."""
import ast
import importlib.metadata
import re
from pathlib import Path

import pytest

import evaluator


def test_the_version_is_the_library_s_and_the_distribution_s():
    assert re.fullmatch(r"\d+\.\d+\.\d+", evaluator.__version__)
    assert evaluator.__version__ == evaluator._evaluator.__version__
    try:
        distribution = importlib.metadata.distribution("evaluator")
    except importlib.metadata.PackageNotFoundError:
        pytest.skip("the package imported here is no installed distribution (the project's build tree)")
    if Path(distribution.locate_file("evaluator")).resolve() != Path(evaluator.__file__).parent.resolve():
        pytest.skip("the installed distribution is not the package imported here")
    assert distribution.version == evaluator.__version__


def test_the_stubs_name_what_the_module_has():
    package = Path(evaluator.__file__).parent
    assert (package / "py.typed").is_file()
    stubs = ast.parse((package / "__init__.pyi").read_text(encoding="utf-8"))
    named = {node.name for node in stubs.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    assert named == set(evaluator.__all__)
    assert all(hasattr(evaluator, name) for name in evaluator.__all__)
    public = {name for name in dir(evaluator._evaluator) if not name.startswith("_")}
    assert public == set(evaluator.__all__)
