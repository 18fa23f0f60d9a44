# SPDX-License-Identifier: MIT
"""The tables of cases that every evaluator is held to (the project's tests/cases.cpp), through
evaluate() and evaluate_many(), as bytes and as str, by both readings."""
import pytest

import evaluator
from conftest import expected, outcome


@pytest.mark.parametrize("strict", [False, True], ids=["classic", "strict"])
def test_every_row_as_bytes_and_as_str(cases, strict):
    for case in cases:
        ending = case.ending(strict)
        assert outcome(case.text, strict) == expected(ending, case.text), case.rule
        assert outcome(bytearray(case.text), strict) == expected(ending, case.text), case.rule
        text = case.text.decode("utf-8")  # the tables' texts are ASCII
        assert outcome(text, strict) == expected(ending, text), case.rule


@pytest.mark.parametrize("strict", [False, True], ids=["classic", "strict"])
def test_every_row_in_one_batch(cases, strict):
    results = evaluator.evaluate_many((case.text.decode("ascii") for case in cases), strict=strict)
    assert len(results) == len(cases)
    for case, result in zip(cases, results):
        want = expected(case.ending(strict), case.text)
        got = ("value", result) if isinstance(result, int) else (type(result), result.kind, result.offset, result.words)
        assert got == want, case.rule


def test_the_tables_hold_every_kind_of_ending(cases):
    kinds = {case.classic.kind for case in cases} | {case.strict.kind for case in cases}
    assert kinds >= {0, 1, 2, 3, 4, 5, 6, 8}
