# SPDX-License-Identifier: MIT
"""Threads that call at once, each getting its own texts' endings, and a long text evaluated with
the GIL released."""
import threading
from concurrent.futures import ThreadPoolExecutor

import evaluator
from test_batch import longest_wait_during


def _texts(seed):
    return [f"{seed} * ( {i} + {seed} ) - {i} / ( {i % 3} )" for i in range(2000)]


def _expected(seed, i):
    if i % 3 == 0:
        return ("division_by_zero", len(f"{seed} * ( {i} + {seed} ) - {i} "))
    return seed * (i + seed) - i // (i % 3)


def _ending(result):
    return result if isinstance(result, int) else (result.kind_name, result.offset)


def test_threads_calling_at_once_each_get_their_own_endings():
    def work(seed):
        singles = []
        for text in _texts(seed):
            try:
                singles.append(evaluator.evaluate(text))
            except evaluator.DivisionByZero as error:
                singles.append(error)
        batch = evaluator.evaluate_many(_texts(seed))
        return [_ending(r) for r in singles], [_ending(r) for r in batch]

    with ThreadPoolExecutor(8) as pool:
        outcomes = list(pool.map(work, range(1, 17)))
    for seed, (singles, batch) in zip(range(1, 17), outcomes):
        want = [_expected(seed, i) for i in range(2000)]
        assert singles == want and batch == want


def test_a_long_text_is_evaluated_with_the_gil_released():
    # With the GIL held, the other thread would wait all of the call; released, it waits only as
    # long as the machine's other work keeps it from a core, well under half of a call this long.
    text = " + ".join(["1"] * 10**7)
    took, longest = longest_wait_during(lambda: evaluator.evaluate(text))
    assert longest < took / 2, (took, longest)
    data = text.encode()
    took, longest = longest_wait_during(lambda: evaluator.evaluate(data))
    assert longest < took / 2, (took, longest)


def test_a_writable_buffer_is_read_with_the_gil_held():
    # Another thread could change a bytearray under the call if the GIL were released.
    text = bytearray(b" + ".join([b"1"] * 10**7))
    took, longest = longest_wait_during(lambda: evaluator.evaluate(text))
    assert longest > took / 2, (took, longest)


def test_a_short_text_from_many_threads():
    barrier = threading.Barrier(8)
    results = []

    def work():
        barrier.wait()
        results.append(sum(evaluator.evaluate("2 * ( 3 + 4 )") for _ in range(20_000)))

    threads = [threading.Thread(target=work) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == [14 * 20_000] * 8
