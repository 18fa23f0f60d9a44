# SPDX-License-Identifier: MIT
"""The exceptions: one class per kind under EvaluationError, each also the built-in exception a
Python user catches for it; their attributes; and pickling, as multiprocessing does."""
import multiprocessing
import os
import pickle
import subprocess
import sys

import pytest

import evaluator
from conftest import KIND_CLASSES

# A text that ends in each kind but the heap's, and the built-in exception it is also.
ENDINGS = [
    ("1 % 2", 1, "unknown_operator", ValueError, 2, "You should never have come here, %"),
    (") 1", 2, "bracket_out_of_range", ValueError, 0, "Bracket level out of range: )"),
    ("6 / ( 3 - 3 )", 3, "division_by_zero", ZeroDivisionError, 2, "Division by zero: 6 / 0"),
    ("2147483647 + 1", 4, "overflow", OverflowError, 11, "Overflow: 2147483647 + 1"),
    ("1 + 2147483648", 5, "operand_out_of_range", OverflowError, 4, "Operand out of range: 2147483648"),
    ("1 +", 6, "missing_operand", ValueError, 2, "Missing operand"),
]


@pytest.mark.parametrize("text, kind, kind_name, builtin, offset, words", ENDINGS, ids=[e[2] for e in ENDINGS])
def test_each_kind_raises_its_class_with_its_attributes(text, kind, kind_name, builtin, offset, words):
    with pytest.raises(builtin) as caught:
        evaluator.evaluate(text)
    error = caught.value
    assert type(error) is getattr(evaluator, KIND_CLASSES[kind])
    assert isinstance(error, evaluator.EvaluationError)
    assert (error.kind, error.kind_name, error.offset, error.words, str(error)) == (kind, kind_name, offset, words, words)


def test_the_classes_and_their_built_in_bases():
    bases = {name: getattr(evaluator, name).__bases__ for name in KIND_CLASSES.values()}
    assert bases == {
        "UnknownOperator": (evaluator.EvaluationError, ValueError),
        "BracketOutOfRange": (evaluator.EvaluationError, ValueError),
        "DivisionByZero": (evaluator.EvaluationError, ZeroDivisionError),
        "Overflow": (evaluator.EvaluationError, OverflowError),
        "OperandOutOfRange": (evaluator.EvaluationError, OverflowError),
        "MissingOperand": (evaluator.EvaluationError, ValueError),
        "OutOfMemory": (evaluator.EvaluationError, MemoryError),
        "MalformedToken": (evaluator.EvaluationError, ValueError),
    }
    assert evaluator.EvaluationError.__bases__ == (Exception,)
    for name in ["EvaluationError", *KIND_CLASSES.values()]:
        assert getattr(evaluator, name).__module__ == "evaluator" and getattr(evaluator, name).__doc__


def test_an_exception_made_by_hand_has_no_ending():
    error = evaluator.DivisionByZero("by hand")
    assert (str(error), error.words, error.kind, error.kind_name, error.offset) == ("by hand", "by hand", None, None, None)


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_an_exception_pickles_to_equal_attributes(protocol):
    with pytest.raises(evaluator.Overflow) as caught:
        evaluator.evaluate("é + 2147483647 + 1")
    caught.value.add_note("a note")
    copy = pickle.loads(pickle.dumps(caught.value, protocol))
    assert type(copy) is evaluator.Overflow
    assert (copy.kind, copy.kind_name, copy.offset, copy.words, copy.args, copy.__notes__) == (
        4, "overflow", 15, "Overflow: 2147483647 + 1", caught.value.args, ["a note"])


def _evaluate_or_raise(text):
    return evaluator.evaluate(text)


def test_exceptions_cross_a_multiprocessing_pool():
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        assert pool.map(_evaluate_or_raise, ["1 + 2", "2 * 3"]) == [3, 6]
        with pytest.raises(evaluator.DivisionByZero) as caught:
            pool.map(_evaluate_or_raise, ["1 + 2", "« + 6 / 0"])
        results = pool.map(evaluator.evaluate_many, [["1 / 0", "1 +"]])
    assert (caught.value.kind, caught.value.offset, caught.value.words) == (3, 6, "Division by zero: 6 / 0")
    assert [(type(r), r.offset) for r in results[0]] == [(evaluator.DivisionByZero, 2), (evaluator.MissingOperand, 2)]


def test_a_kind_that_the_module_does_not_know_raises_the_base_class():
    # The project's build makes a copy of the package whose library hands back each failure's kind
    # plus 100, as a newer library's kinds would be.
    package = os.environ.get("EVALUATOR_NEWER_KINDS")
    if not package:
        pytest.skip("EVALUATOR_NEWER_KINDS names no copy of the package with a newer library's kinds")
    check = """
import evaluator
try:
    evaluator.evaluate("1 / 0")
except evaluator.EvaluationError as error:
    assert type(error) is evaluator.EvaluationError, type(error)
    assert (error.kind, error.kind_name, error.offset, error.words) == (103, "unknown", 2, "Division by zero: 1 / 0")
[result] = evaluator.evaluate_many(["1 +"])
assert type(result) is evaluator.EvaluationError and result.kind == 106, result
"""
    subprocess.run([sys.executable, "-c", check], env={**os.environ, "PYTHONPATH": package}, check=True)
