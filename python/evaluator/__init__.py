# SPDX-License-Identifier: MIT
"""Two-stack evaluation of infix integer expressions, with 32-bit integers.

evaluate("2 * ( 3 + 4 )") is 14. Tokens are separated by spaces alone; an ending that is not a
value raises a subclass of EvaluationError that says what went wrong (words), which kind of ending
it is (kind, kind_name) and where (offset, in characters of the str that was passed).
evaluate_many() evaluates an iterable of texts with the GIL released, giving each its value or its
exception. __version__ is the version of the library that the module runs."""
from ._evaluator import (
    BracketOutOfRange,
    DivisionByZero,
    EvaluationError,
    MalformedToken,
    MissingOperand,
    OperandOutOfRange,
    OutOfMemory,
    Overflow,
    UnknownOperator,
    __version__,
    evaluate,
    evaluate_many,
)

__all__ = [
    "BracketOutOfRange",
    "DivisionByZero",
    "EvaluationError",
    "MalformedToken",
    "MissingOperand",
    "OperandOutOfRange",
    "OutOfMemory",
    "Overflow",
    "UnknownOperator",
    "evaluate",
    "evaluate_many",
]
