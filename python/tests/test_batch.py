# SPDX-License-Identifier: MIT
"""evaluate_many(): one result per text of any iterable, the GIL released while it evaluates, and
a KeyboardInterrupt that stops a long batch soon."""
import _thread
import signal
import threading
import time

import pytest

import evaluator
from evaluator import evaluate, evaluate_many


def test_one_result_per_text_in_order_values_and_exceptions():
    texts = ["1 + 2", b"2 * 3", bytearray(b"6 / 0"), None, "1 + \udc80", memoryview(b"7"), 12, "é × 2", "1+2"]
    results = evaluate_many(texts)
    assert results[:2] == [3, 6] and results[5] == 7 and results[8] == 1
    assert type(results[2]) is evaluator.DivisionByZero and results[2].offset == 2
    assert type(results[3]) is TypeError and "NoneType" in str(results[3])
    assert type(results[4]) is UnicodeEncodeError
    assert type(results[6]) is TypeError and "int" in str(results[6])
    assert type(results[7]) is evaluator.UnknownOperator and results[7].offset == 2
    assert [type(r) for r in evaluate_many(texts, strict=True)][8] is evaluator.MalformedToken


def test_each_result_is_what_evaluate_gives():
    texts = [f"{i} * ( {i} - {i % 7} ) / {i % 5}" for i in range(1000)]
    for text, result in zip(texts, evaluate_many(texts)):
        try:
            assert result == evaluate(text)
        except evaluator.EvaluationError as error:
            assert (type(result), result.args) == (type(error), error.args)


class Column:
    """An iterable that is no list, as a table's column is."""

    def __init__(self, values):
        self._values = values

    def __iter__(self):
        return iter(self._values)


@pytest.mark.parametrize("wrap", [list, tuple, iter, Column, lambda t: (x for x in t)],
                         ids=["list", "tuple", "iterator", "column", "generator"])
def test_any_iterable(wrap):
    texts = [f"{i} + 1" for i in range(300)]
    assert evaluate_many(wrap(texts)) == list(range(1, 301))
    assert evaluate_many(wrap([])) == []


def test_batches_within_batches_and_one_after_another():
    # A chunk is kept for the next call: an iterator that runs batches of its own while the outer
    # one takes texts, and batches of every length after them, each get chunks of their own.
    def texts():
        for i in range(20000):
            inner = evaluate_many([f"{i} * 2", "1 / 0"]) if i % 5000 == 0 else None
            assert inner is None or (inner[0] == 2 * i and type(inner[1]) is evaluator.DivisionByZero)
            yield f"{i} + 1"

    assert evaluate_many(texts()) == list(range(1, 20001))
    for length in (0, 1, 8191, 8192, 8193, 3):
        assert evaluate_many([f"{i} - 1" for i in range(length)]) == list(range(-1, length - 1))


def test_what_is_not_iterable_and_an_iterator_that_fails():
    with pytest.raises(TypeError):
        evaluate_many(5)

    def failing():
        yield "1"
        raise LookupError("the column ran out")

    with pytest.raises(LookupError):
        evaluate_many(failing())


def test_stop_raises_the_first_failure_with_its_index():
    texts = [f"{i} + 1" for i in range(200)] + ["1 + ( 2 / 0 )", "1 +"]
    with pytest.raises(evaluator.DivisionByZero) as caught:
        evaluate_many(texts, stop=True)
    assert caught.value.offset == 8 and caught.value.__notes__ == ["at index 200 of the batch"]
    with pytest.raises(TypeError) as caught:
        evaluate_many(["1", None], stop=True)
    assert caught.value.__notes__ == ["at index 1 of the batch"]
    assert evaluate_many(texts[:200], stop=True) == list(range(1, 201))


def test_long_words_in_a_batch():
    token = "9" * 5000
    [error] = evaluate_many(["1 + " + token])
    assert type(error) is evaluator.OperandOutOfRange and error.words == "Operand out of range: " + token


def longest_wait_during(call):
    """How long `call` took, and the longest that another thread, which runs Python all along,
    went without running meanwhile: all of the call where it holds the GIL throughout."""
    done = threading.Event()
    started = threading.Event()
    longest = 0.0

    def watch():
        nonlocal longest
        last = time.perf_counter()
        started.set()
        while not done.is_set():
            now = time.perf_counter()
            longest = max(longest, now - last)
            last = now

    watcher = threading.Thread(target=watch)
    watcher.start()
    started.wait()
    start = time.perf_counter()
    try:
        call()
    finally:
        took = time.perf_counter() - start
        done.set()
        watcher.join()
    return took, longest


def test_the_gil_is_released_while_a_batch_evaluates():
    text = " + ".join(["1"] * 10_000)
    took, longest = longest_wait_during(lambda: evaluate_many([text] * 4000))
    assert longest < took / 3, (took, longest)


def test_a_keyboard_interrupt_stops_a_long_batch_soon():
    text = " + ".join(["1"] * 10_000)
    texts = [text] * 200_000  # some 15 seconds of work
    start = time.monotonic()

    def interrupt():
        # A busy wait: a timed one can stall under a preload that changes the clock's calls.
        while time.monotonic() - start < 0.2:
            pass
        _thread.interrupt_main()

    # Python's own handler, which a process that inherits SIGINT ignored (as a shell's background
    # job, or a test runner's) does not have.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        threading.Thread(target=interrupt, daemon=True).start()
        with pytest.raises(KeyboardInterrupt):
            evaluate_many(texts)
    finally:
        signal.signal(signal.SIGINT, previous)
    assert time.monotonic() - start < 2
