# SPDX-License-Identifier: MIT
"""evaluate() against the C++ call, evaluate_text, on random texts: as str and as bytes, by both
readings, the offsets mapped between characters and bytes."""
from hypothesis import given, settings
from hypothesis import strategies as st

from conftest import expected, outcome

# Tokens of every class the rules tell apart, whole and not, ASCII and not, and the bytes that end
# or split a text otherwise than a space does.
TOKENS = ["0", "7", "-3", "+5", "2147483647", "-2147483648", "2147483648", "99999999999", "12abc", "1+2", "+", "-",
          "*", "/", "%", "$", "(", ")", "((", "(é", ")»", "×", "÷", "é", "𝟘", "«1", "2»", "\t", "\n", "\0", "1\t+",
          "x", "--5", "007"]
SPACES = [" ", " ", " ", "  ", "   "]

texts = st.lists(st.tuples(st.sampled_from(TOKENS), st.sampled_from(SPACES)), max_size=40).map(
    lambda pairs: "".join(token + space for token, space in pairs))


@settings(max_examples=600)
@given(text=texts, strict=st.booleans(), cut=st.integers(0, 3))
def test_a_str_ends_as_evaluate_text_ends_its_utf8(endings, text, strict, cut):
    text = text[: len(text) - cut] if cut else text  # a text need not end in a space
    want = endings(text.encode("utf-8"), strict)
    assert outcome(text, strict) == expected(want, text)
    assert outcome(text.encode("utf-8"), strict) == expected(want, text.encode("utf-8"))


@settings(max_examples=600)
@given(text=st.binary(max_size=60) | texts.map(lambda t: t.encode("utf-8")[:-1]), strict=st.booleans())
def test_any_bytes_end_as_evaluate_text_ends_them(endings, text, strict):
    want = endings(text, strict)
    assert outcome(text, strict) == expected(want, text)
    assert outcome(memoryview(text), strict) == expected(want, text)
