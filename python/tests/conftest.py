# SPDX-License-Identifier: MIT
"""What the package's tests share: the tables of cases that every evaluator is held to, read from
the file that EVALUATOR_CASES names (written by the project's cases_json); evaluate_text's ending
of any text, from the program that EVALUATOR_ENDINGS names (the project's endings); and
hypothesis's settings, which keep no database and no file in the source tree."""
import json
import os
import subprocess
import tempfile
from dataclasses import dataclass

import pytest
from hypothesis import settings
from hypothesis.configuration import set_hypothesis_home_dir

if not os.environ.get("HYPOTHESIS_STORAGE_DIRECTORY"):
    set_hypothesis_home_dir(os.path.join(tempfile.gettempdir(), "evaluator-hypothesis"))
settings.register_profile("evaluator", deadline=None, database=None, print_blob=True)
settings.load_profile("evaluator")


@dataclass(frozen=True)
class Ending:
    kind: int  # the C interface's number; 0 for a value
    value: int
    offset: int  # in bytes of the text
    words: bytes


@dataclass(frozen=True)
class Case:
    rule: str
    text: bytes
    classic: Ending
    strict: Ending

    def ending(self, strict):
        return self.strict if strict else self.classic


def _bytes(written):
    return written.encode("latin-1")  # each byte was written as the character of its number


def _ending(row):
    return Ending(row["kind"], row["value"], row["offset"], _bytes(row["words"]))


@pytest.fixture(scope="session")
def cases():
    """Every row of both tables, values first."""
    path = os.environ.get("EVALUATOR_CASES")
    if not path:
        pytest.skip("EVALUATOR_CASES names no file of cases (the project's cases_json writes it)")
    with open(path, encoding="ascii") as file:
        tables = json.load(file)
    rows = tables["values"] + tables["errors"]
    assert len(tables["values"]) > 10 and len(tables["errors"]) > 10
    return [Case(row["rule"], _bytes(row["text"]), _ending(row["classic"]), _ending(row["strict"])) for row in rows]


class Endings:
    """evaluate_text's ending of a text, from the endings program, one request at a time."""

    def __init__(self, program):
        self._process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def __call__(self, text: bytes, strict: bool) -> Ending:
        self._process.stdin.write(b"%c %d\n" % (b"s" if strict else b"c", len(text)) + text)
        self._process.stdin.flush()
        kind, value, offset, words = self._process.stdout.readline().split()
        return Ending(int(kind), int(value), int(offset), b"" if words == b"-" else bytes.fromhex(words.decode()))

    def close(self):
        self._process.stdin.close()
        assert self._process.wait(timeout=10) == 0


@pytest.fixture(scope="session")
def endings():
    program = os.environ.get("EVALUATOR_ENDINGS")
    if not program:
        pytest.skip("EVALUATOR_ENDINGS names no program of endings (the project's endings)")
    oracle = Endings(program)
    yield oracle
    oracle.close()


def code_points(text: str, offset: int) -> int:
    """A byte offset into text's UTF-8 as the index of the character that holds the byte."""
    return len(text.encode("utf-8")[:offset].decode("utf-8", "ignore"))


def outcome(text, strict=False):
    """What evaluate() ends a text with, as a tuple: ("value", value), or (class, kind, offset,
    words) of the exception it raised."""
    import evaluator

    try:
        return ("value", evaluator.evaluate(text, strict=strict))
    except evaluator.EvaluationError as error:
        return (type(error), error.kind, error.offset, error.words)


def expected(ending: Ending, text):
    """outcome()'s tuple for the ending that the C interface gives for text's bytes."""
    import evaluator

    if ending.kind == 0:
        return ("value", ending.value)
    offset = code_points(text, ending.offset) if isinstance(text, str) else ending.offset
    cls = getattr(evaluator, KIND_CLASSES.get(ending.kind, "EvaluationError"))
    return (cls, ending.kind, offset, ending.words.decode("utf-8", "backslashreplace"))


# Each kind's class and the built-in exception it also is, by the C interface's number.
KIND_CLASSES = {
    1: "UnknownOperator",
    2: "BracketOutOfRange",
    3: "DivisionByZero",
    4: "Overflow",
    5: "OperandOutOfRange",
    6: "MissingOperand",
    7: "OutOfMemory",
    8: "MalformedToken",
}
