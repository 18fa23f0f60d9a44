# SPDX-License-Identifier: MIT
"""The Python package's benchmark: what a call of evaluator.evaluate costs, against its own floor,
the C call it makes, the ctypes lines that the README once showed, Python's eval and Debian's two
safe-evaluation packages, on the per-call benchmark's texts (bench/texts.cpp: 4,096 texts of
each size, each of its own seed, and as many failing texts of each size). Then the batch call
from one thread and from two, and the texts nested 10^6 deep and 10^6 tokens long that the
others refuse. Each figure is the fastest of ROUNDS timed passes over all the texts of its row,
the rows' passes interleaved in a seeded random order. Run by python/bench/run."""
import argparse
import ctypes
import io
import os
import random
import subprocess
import sys
import threading
import time

import _evaluator_bench as bench
import evaluator

SIZES = [("3", "3"), ("10_20", "10 to 20"), ("50_100", "50 to 100")]


def read_texts(program, kind, size, count):
    lines = subprocess.run([program, kind, size], check=True, capture_output=True, text=True).stdout.splitlines()
    assert len(lines) >= count, (kind, size, len(lines))
    return lines[:count]


# The README's ctypes lines, as they stood, the call and its ending's handling; a failure's words
# are returned, as the lines printed them.
class Ending(ctypes.Structure):
    _fields_ = [("value", ctypes.c_int32), ("kind", ctypes.c_int),
                ("offset", ctypes.c_size_t), ("words_length", ctypes.c_size_t)]


library = ctypes.CDLL("libevaluator.so.1")
library.evaluator_evaluate.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Ending),
                                       ctypes.c_char_p, ctypes.c_size_t]


def ctypes_lines(text):
    ending, words = Ending(), ctypes.create_string_buffer(64)
    if library.evaluator_evaluate(text, len(text), ctypes.byref(ending), words, len(words)) == 0:
        return ending.value
    return words.value.decode(errors='backslashreplace')


def python_eval(text):
    return eval(text, {"__builtins__": {}})  # the unsafe way, with empty builtins


def others():
    """Debian's safe-evaluation packages where they are installed: one reused interpreter each."""
    found = {}
    try:
        import simpleeval

        found["simpleeval"] = simpleeval.SimpleEval().eval
    except ImportError:
        pass
    try:
        import asteval

        interpreter = asteval.Interpreter(writer=io.StringIO(), err_writer=io.StringIO())

        def asteval_call(text):
            value = interpreter(text)
            if interpreter.error:
                raise ValueError(interpreter.error[0].get_error())
            return value

        found["asteval"] = asteval_call
    except ImportError:
        pass
    return found


def per_call(call, texts):
    start = time.perf_counter_ns()
    for text in texts:
        call(text)
    return (time.perf_counter_ns() - start) / len(texts)


def per_call_caught(call, texts):
    start = time.perf_counter_ns()
    for text in texts:
        try:
            call(text)
        except Exception:
            pass
    return (time.perf_counter_ns() - start) / len(texts)


def per_text_into_list(call, texts):
    """A list of each text's value or exception, as evaluate_many gives it, by single calls."""
    start = time.perf_counter_ns()
    results = []
    append = results.append
    for text in texts:
        try:
            append(call(text))
        except Exception as error:
            append(error)
    del results
    return (time.perf_counter_ns() - start) / len(texts)


def per_text_of_batch(texts):
    start = time.perf_counter_ns()
    evaluator.evaluate_many(texts)
    return (time.perf_counter_ns() - start) / len(texts)


def threads_throughput(threads, texts):
    """Texts a second of `threads` threads, each evaluating `texts` in one batch, each on a core of
    its own: the scheduler would otherwise now and then wake a thread that the GIL passes to on
    the core of the thread that passed it, where both then take turns."""
    barrier = threading.Barrier(threads + 1)
    cores = sorted(os.sched_getaffinity(0))

    def work(core):
        os.sched_setaffinity(0, {core})  # this thread's alone
        barrier.wait()
        evaluator.evaluate_many(texts)

    workers = [threading.Thread(target=work, args=(cores[i % len(cores)],)) for i in range(threads)]
    for worker in workers:
        worker.start()
    barrier.wait()
    start = time.perf_counter_ns()
    for worker in workers:
        worker.join()
    return threads * len(texts) / ((time.perf_counter_ns() - start) / 1e9)


def rows(program, count):
    """(size, kind, method) -> a function of no argument that times one pass."""
    found = others()
    timed = {}
    for size, _ in SIZES:
        for kind in ("values", "failing"):
            texts = read_texts(program, kind, size, count)
            data = [text.encode() for text in texts]
            per = per_call if kind == "values" else per_call_caught
            timed[size, kind, "floor"] = lambda per=per, texts=texts: per(bench.floor, texts)
            timed[size, kind, "evaluate"] = lambda per=per, texts=texts: per(evaluator.evaluate, texts)
            timed[size, kind, "evaluate, bytes"] = lambda per=per, data=data: per(evaluator.evaluate, data)
            timed[size, kind, "evaluate, into a list"] = lambda texts=texts: per_text_into_list(evaluator.evaluate, texts)
            timed[size, kind, "evaluate_many"] = lambda texts=texts: per_text_of_batch(texts)
            timed[size, kind, "C call"] = lambda data=data: bench.c_call(data, False)[0]
            timed[size, kind, "ctypes lines"] = lambda per=per, data=data: per(ctypes_lines, data)
            timed[size, kind, "eval"] = lambda texts=texts: per_call_caught(python_eval, texts)
            for name, call in found.items():
                timed[size, kind, name] = lambda call=call, texts=texts: per_call_caught(call, texts)
            batch = texts * {"3": 64, "10_20": 16, "50_100": 4}[size]  # some 10 ms of evaluation
            for threads in (1, 2):
                # seconds a text, so that the fastest pass is the smallest figure too
                timed[size, kind, f"threads {threads}"] = lambda threads=threads, batch=batch: 1 / threads_throughput(
                    threads, batch)
    return timed, list(found)


def fastest(timed, rounds, seed):
    order = random.Random(seed)
    best = {}
    for _ in range(rounds):
        keys = list(timed)
        order.shuffle(keys)
        for key in keys:
            figure = timed[key]()
            best[key] = min(best.get(key, figure), figure)
    return best


def refused_or_timed(call, text, repeat):
    try:
        best = min(_once(call, text) for _ in range(repeat))
    except Exception as error:  # noqa: BLE001 - what each refuses with is the finding
        message = str(error).splitlines()[0] if str(error) else ""
        return f"refused: {type(error).__name__}" + (f" ({message[:60]})" if message else "")
    return f"{best / 1e6:.1f} ms"


def _once(call, text):
    start = time.perf_counter_ns()
    call(text)
    return time.perf_counter_ns() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--texts", required=True, help="the call_texts program")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--count", type=int, default=4096)
    arguments = parser.parse_args()

    timed, found = rows(arguments.texts, arguments.count)
    best = fastest(timed, arguments.rounds, seed=14)
    methods = ["floor", "evaluate", "evaluate, bytes", "evaluate, into a list", "evaluate_many", "C call", "ctypes lines",
               "eval", *found]
    print(f"ns per text, the fastest of {arguments.rounds} passes over {arguments.count} texts a row; failing "
          "texts with the exception caught; \"into a list\": each text's value or exception appended to a list, "
          "as evaluate_many gives them\n")
    print("| texts | tokens | " + " | ".join(methods) + " |")
    print("|---|---|" + "---:|" * len(methods))
    for kind in ("values", "failing"):
        for size, tokens in SIZES:
            cells = [f"{best[size, kind, m]:.0f}" if best[size, kind, m] >= 1000 else f"{best[size, kind, m]:.1f}"
                     for m in methods]
            print(f"| {kind} | {tokens} | " + " | ".join(cells) + " |")

    print("\nthe batch call from threads, each on a core of its own evaluating a batch of the texts (64, 16 and 4 "
          "times over): millions of texts a second\n")
    print("| texts | tokens | 1 thread | 2 threads | 2 threads / 1 |")
    print("|---|---|---:|---:|---:|")
    for kind in ("values", "failing"):
        for size, tokens in SIZES:
            one, two = 1 / best[size, kind, "threads 1"], 1 / best[size, kind, "threads 2"]
            print(f"| {kind} | {tokens} | {one / 1e6:.2f} | {two / 1e6:.2f} | {two / one:.2f} |")

    print("\nthe goals\n")
    print("| goal | tokens | measured | bound | met |")
    print("|---|---|---:|---:|---|")

    def goal(name, tokens, measured, bound, met):
        print(f"| {name} | {tokens} | {measured} | {bound} | {'yes' if met else 'NO'} |")

    for size, tokens in SIZES:
        floor, call, c = (best[size, "values", m] for m in ("floor", "evaluate", "C call"))
        factor = 1.5 if size == "3" else 1.1
        goal(f"a value: at most the floor plus {factor} times the C call", tokens, f"{call:.1f} ns",
             f"{floor + factor * c:.1f} ns", call <= floor + factor * c)
    for size, tokens in SIZES[:2]:
        ratio = best[size, "values", "eval"] / best[size, "values", "evaluate"]
        goal("a value: times faster than eval", tokens, f"{ratio:.0f}", "50", ratio >= 50)
    ratio = best["3", "values", "ctypes lines"] / best["3", "values", "evaluate"]
    goal("a value: times faster than the ctypes lines", "3", f"{ratio:.0f}", "20", ratio >= 20)
    for size, tokens in SIZES:
        ratio = best[size, "failing", "eval"] / best[size, "failing", "evaluate"]
        goal("a failing text, caught: times faster than eval", tokens, f"{ratio:.1f}", "10", ratio >= 10)
    for kind in ("values", "failing"):
        for size, tokens in SIZES:
            many, single = best[size, kind, "evaluate_many"], best[size, kind, "evaluate, into a list"]
            goal(f"{kind}: the batch per text, at most single calls into a list", tokens, f"{many:.1f} ns",
                 f"{single:.1f} ns", many <= single)
    for kind in ("values", "failing"):
        for size, tokens in SIZES:
            ratio = best[size, kind, "threads 1"] / best[size, kind, "threads 2"]
            goal(f"{kind}: 2 threads' batches, times 1 thread's throughput", tokens, f"{ratio:.2f}", "1.80",
                 ratio >= 1.8)

    depth = 10**6
    deep = "1 + ( " * depth + "1" + " )" * depth
    long = " + ".join(["1"] * (depth // 2 + 1))
    print("\ntexts that Python's evaluators refuse: the time of one evaluation, the fastest of 5, or the refusal\n")
    references = {"eval": python_eval, **{name: call for name, call in others().items()}}
    print("| text | evaluate | " + " | ".join(references) + " |")
    print("|---|---:|" + "---|" * len(references))
    for name, text in ((f"nested 10^6 deep ({len(deep):,} bytes)", deep), (f"a sum of 10^6 tokens ({len(long):,} bytes)", long)):
        cells = [refused_or_timed(call, text, 1) for call in references.values()]
        print(f"| {name} | {refused_or_timed(evaluator.evaluate, text, 5)} | " + " | ".join(cells) + " |")

    release = min(bench.release_cost(100_000) for _ in range(20))
    print(f"\nthe GIL's release and retaking, no other thread waiting: {release:.1f} ns; where two threads evaluate at "
          "once, the C call on a sum of each length with the GIL held throughout and released around it: texts a second "
          "of two threads over one's, each thread on a core of its own and, as a program's threads are, left to the "
          "scheduler; and one thread's with it released over held\n")
    print("| bytes | held, 2 threads / 1 | released, 2 threads / 1 | released, left to the scheduler, 2 threads / 1 "
          "| released / held, 1 thread |")
    print("|---:|---:|---:|---:|---:|")
    for length in (512, 2048, 8192, 32768):
        text = " + ".join(["1"] * (length // 4 + 1)).encode()
        held = [max(calls_a_second(lambda: bench.call_held(text), n) for _ in range(5)) for n in (1, 2)]
        freed = [max(calls_a_second(lambda: bench.call_released(text), n) for _ in range(5)) for n in (1, 2)]
        free = [max(calls_a_second(lambda: bench.call_released(text), n, pinned=False) for _ in range(5))
                for n in (1, 2)]
        print(f"| {len(text)} | {held[1] / held[0]:.2f} | {freed[1] / freed[0]:.2f} | {free[1] / free[0]:.2f} "
              f"| {freed[0] / held[0]:.2f} |")
    sys.stdout.flush()


def calls_a_second(call, threads, seconds=0.3, pinned=True):
    """Calls a second of `threads` threads, each calling `call` over and over, on a core of its own
    where `pinned`."""
    counts = [0] * threads
    stop = threading.Event()
    barrier = threading.Barrier(threads + 1)
    cores = sorted(os.sched_getaffinity(0))

    def work(i):
        if pinned:
            os.sched_setaffinity(0, {cores[i % len(cores)]})
        barrier.wait()
        while not stop.is_set():
            for _ in range(20):
                call()
            counts[i] += 20

    workers = [threading.Thread(target=work, args=(i,)) for i in range(threads)]
    for worker in workers:
        worker.start()
    barrier.wait()
    time.sleep(seconds)
    stop.set()
    for worker in workers:
        worker.join()
    return sum(counts) / seconds


if __name__ == "__main__":
    main()
