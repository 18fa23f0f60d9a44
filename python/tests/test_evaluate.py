# SPDX-License-Identifier: MIT
"""evaluate(): the texts it takes and how, its arguments, and texts at the extremes."""
import array
import inspect

import pytest

import evaluator
from evaluator import evaluate


@pytest.mark.parametrize(
    "text",
    [
        "2 * ( 3 + 4 )",
        b"2 * ( 3 + 4 )",
        bytearray(b"2 * ( 3 + 4 )"),
        memoryview(b"2 * ( 3 + 4 )"),
        memoryview(b"xx2 * ( 3 + 4 )yy")[2:-2],
        array.array("b", b"2 * ( 3 + 4 )"),
    ],
    ids=["str", "bytes", "bytearray", "memoryview", "memoryview-slice", "array"],
)
def test_a_str_or_any_bytes_like_text(text):
    assert evaluate(text) == 14
    assert evaluate(text, strict=True) == 14
    assert evaluate(text=text) == 14


def test_the_result_is_a_32_bit_int():
    assert evaluate("2147483647") == 2**31 - 1
    assert evaluate("-2147483648") == -(2**31)
    assert type(evaluate("7 / 2")) is int and evaluate("7 / 2") == 3


def test_strict_refuses_what_the_classic_reading_reads_in_part():
    assert evaluate("1+2") == 1
    with pytest.raises(evaluator.MalformedToken) as caught:
        evaluate("1+2", strict=True)
    assert (caught.value.offset, caught.value.words) == (1, "Malformed token: 1+2")
    assert evaluate("1+2", strict=0) == 1  # strict is read by its truth
    with pytest.raises(evaluator.MalformedToken):
        evaluate("1+2", strict=[1])


@pytest.mark.parametrize("text", [None, 14, 1.5, ["1"], object(), memoryview(b"1 2 3 4")[::2]],
                         ids=["None", "int", "float", "list", "object", "strided"])
def test_anything_else_is_refused_clearly(text):
    with pytest.raises((TypeError, BufferError)) as caught:
        evaluate(text)
    if caught.type is TypeError:
        assert str(caught.value) == f"evaluate() takes a str or a bytes-like object, not {type(text).__name__}"


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: evaluate(), "evaluate() missing required argument 'text'"),
        (lambda: evaluate("1", "2"), "evaluate() takes 1 positional argument but 2 were given"),
        (lambda: evaluate("1", text="2"), "evaluate() got multiple values for argument 'text'"),
        (lambda: evaluate("1", strikt=True), "evaluate() got an unexpected keyword argument 'strikt'"),
        (lambda: evaluator.evaluate_many(["1"], stop=True, strict=True, stops=1),
         "evaluate_many() got an unexpected keyword argument 'stops'"),
    ],
)
def test_wrong_arguments(call, message):
    with pytest.raises(TypeError) as caught:
        call()
    assert str(caught.value) == message


def test_a_nul_ends_the_text():
    assert evaluate("1 + 2\0 * 9") == 3
    assert evaluate(b"1 + 2\0 * 9") == 3
    with pytest.raises(evaluator.MissingOperand) as caught:
        evaluate("  \0 1")
    assert caught.value.offset == 2


def test_a_lone_surrogate_has_no_utf8_form():
    with pytest.raises(UnicodeEncodeError):
        evaluate("1 + \udc80")


@pytest.mark.parametrize(
    "text, error, rest, byte_offset",
    [
        ("prix × 2", evaluator.UnknownOperator, "× 2", 5),
        ("é × 2", evaluator.UnknownOperator, "× 2", 3),
        ("é + 6 / 0", evaluator.DivisionByZero, "/ 0", 7),
        ("𝟘 + 𝟘 - 6 / ( 3 - 3 )", evaluator.DivisionByZero, "/ ( 3 - 3 )", 16),
        ("«1 + 2» ) ( 3", evaluator.BracketOutOfRange, ") ( 3", 10),
        ("(é )", evaluator.MissingOperand, "", 5),
        ("1 × 2", evaluator.MalformedToken, "× 2", 3),  # strictly, the operator × is refused at its second byte
    ],
)
def test_offsets_count_the_characters_of_a_str_and_the_bytes_of_bytes(text, error, rest, byte_offset):
    strict = error is evaluator.MalformedToken
    with pytest.raises(error) as caught:
        evaluate(text, strict=strict)
    assert text[caught.value.offset:] == rest
    with pytest.raises(error) as caught:
        evaluate(text.encode(), strict=strict)
    assert caught.value.offset == byte_offset


def test_words_quote_the_text_s_bytes_and_show_every_one():
    with pytest.raises(evaluator.UnknownOperator) as caught:
        evaluate("é × 2")
    assert caught.value.words == "You should never have come here, \\xc3"  # the first byte of ×
    with pytest.raises(evaluator.OperandOutOfRange) as caught:
        evaluate("1 + 99999999999é")
    assert caught.value.words == "Operand out of range: 99999999999é"
    with pytest.raises(evaluator.OperandOutOfRange) as caught:
        evaluate(b"1 + 99999999999\xff")
    assert caught.value.words == "Operand out of range: 99999999999\\xff"


def test_no_operand_at_all_is_at_the_end_of_the_text():
    for text in ["", "   ", "( )", "(é )"]:
        with pytest.raises(evaluator.MissingOperand) as caught:
            evaluate(text)
        assert caught.value.offset == len(text)


def test_a_text_nested_a_million_deep():
    depth = 10**6
    text = "1 + ( " * depth + "1" + " )" * depth
    assert evaluate(text) == depth + 1
    assert evaluate(text.encode(), strict=True) == depth + 1
    with pytest.raises(evaluator.DivisionByZero) as caught:
        evaluate("6 / ( " * depth + "0" + " )" * depth)
    assert caught.value.offset == 2 + 6 * (depth - 1)


def test_a_text_of_ten_million_tokens():
    count = 5 * 10**6  # operands, and as many operators less one
    text = " + ".join(["1"] * count)
    assert evaluate(text) == count
    with pytest.raises(evaluator.Overflow):
        evaluate("2147483647 + " + text)


def test_long_words_are_given_whole():
    token = "9" * 100_000
    with pytest.raises(evaluator.OperandOutOfRange) as caught:
        evaluate("1 + " + token)
    assert (caught.value.offset, caught.value.words) == (4, "Operand out of range: " + token)
    with pytest.raises(evaluator.OperandOutOfRange) as caught:
        evaluate(("é + " + token + "é").encode()[:-1])
    assert caught.value.words == "Operand out of range: " + token + "\\xc3"


def test_help_shows_the_signature_the_rules_and_the_exceptions():
    assert str(inspect.signature(evaluate)) == "(text, *, strict=False)"
    assert str(inspect.signature(evaluator.evaluate_many)) == "(texts, *, strict=False, stop=False)"
    doc = evaluate.__doc__
    assert "separated by spaces alone" in doc and "strict=True" in doc
    for name in ["EvaluationError", "DivisionByZero", "ZeroDivisionError", "OverflowError", "MemoryError", "ValueError"]:
        assert name in doc
