// SPDX-License-Identifier: MIT
// Throughput of process and evaluate_text against two reference points on the same random texts:
// a pass that only counts tokens, and an evaluator of the same rules over contiguous stacks. Each
// iteration is one-shot, text in and value out; copying the text (process and the vector
// evaluator split it in place) and restoring fresh state happen outside the timed region. process
// and the vector evaluator are warm: process finds the nodes it kept from the iteration before,
// the vector evaluator the vectors' storage. evaluate_text takes and gives back storage of its own
// in every call, as a host program meets it; the short texts show what that costs a call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "evaluate.h"
#include "fresh_state.h"
#include "reference.h"
#include "texts.h"

namespace {

// Fails the whole run, before any timing, when a text's value is not what it was made to be.
void expect_value(const char *who, const sample &s, int32_t value) {
    if (value != s.value) {
        fprintf(stderr, "%s: %d, expected %d\n", who, value, s.value);
        exit(1);
    }
}

std::vector<char> writable_copy(const sample &s) {
    std::vector<char> text(s.text.begin(), s.text.end());
    text.push_back('\0');
    return text;
}

// Texts of one shape and size, each from a seed of its own, enough of them to hold about 10^6
// tokens together. The timed loop takes them in turn: a short text timed over and over would be
// learned by the branch predictor, and its figure would flatter.
std::vector<sample> texts_of(shape kind, size_t tokens) {
    const size_t count = std::max<size_t>(1, 1000000 / tokens);
    std::vector<sample> texts;
    for (size_t i = 0; i < count; i++) {
        texts.push_back(make_text(kind, tokens, 14 + i));
    }
    return texts;
}

void set_counters(benchmark::State &state, const std::vector<sample> &texts) {
    size_t tokens = 0;
    size_t bytes = 0;
    for (const sample &s : texts) {
        tokens += s.tokens;
        bytes += s.text.size();
    }
    const double per_text = static_cast<double>(tokens) / static_cast<double>(texts.size());
    state.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * per_text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes / texts.size()));
    state.counters["ns_per_token"] = benchmark::Counter(
        per_text * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Evaluate>
void time_each(benchmark::State &state, const std::vector<sample> &texts, Evaluate evaluate) {
    std::vector<char> text;
    size_t next = 0;
    for (auto _ : state) {
        const sample &s = texts[next];
        next = (next + 1) % texts.size();
        text.assign(s.text.begin(), s.text.end());
        text.push_back('\0');
        reset_state();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(evaluate(text.data()));
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    set_counters(state, texts);
}

void bm_process(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        std::vector<char> text = writable_copy(s);
        reset_state();
        expect_value("process", s, process(text.data()));
    }
    time_each(state, texts, [](char *text) { return process(text); });
}

void bm_text(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        expect_value("evaluate_text", s, evaluate_text(s.text).value);
    }
    time_each(state, texts, [](const char *text) { return evaluate_text(text).value; });
}

void bm_vector(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    vector_stacks stacks;
    for (const sample &s : texts) {
        std::vector<char> text = writable_copy(s);
        const ending first = vector_evaluate(&stacks, text.data());
        expect_value("vector evaluator", s, first.kind == ending_kind::value ? first.value : s.value + 1);
    }
    time_each(state, texts, [&](char *text) { return vector_evaluate(&stacks, text).value; });
}

void bm_count(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        if (count_tokens(s.text.c_str()) != s.tokens) {
            fprintf(stderr, "token count: %zu, expected %zu\n", count_tokens(s.text.c_str()), s.tokens);
            exit(1);
        }
    }
    time_each(state, texts, [](char *text) { return count_tokens(text); });
}

// Many short texts, 10 to 20 tokens each, of mixed shape, taken in turn: the cost of one call
// beyond its tokens (for evaluate_text, setting up and giving back its two stacks).
std::vector<sample> short_texts() {
    std::vector<sample> texts;
    for (size_t i = 0; i < 10000; i++) {
        texts.push_back(make_text(shape::mixed, 10 + i % 11, 14 + i));
    }
    return texts;
}

template <typename Evaluate> void time_short(benchmark::State &state, Evaluate evaluate) {
    const std::vector<sample> texts = short_texts();
    for (const sample &s : texts) {
        std::vector<char> text = writable_copy(s);
        reset_state();
        expect_value("short text", s, evaluate(text.data()));
    }
    time_each(state, texts, evaluate);
    state.counters["ns_per_call"] =
        benchmark::Counter(1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_short_process(benchmark::State &state) {
    time_short(state, [](char *text) { return process(text); });
}

void bm_short_text(benchmark::State &state) {
    time_short(state, [](const char *text) { return evaluate_text(text).value; });
}

void bm_short_vector(benchmark::State &state) {
    vector_stacks stacks;
    time_short(state, [&](char *text) { return vector_evaluate(&stacks, text).value; });
}

// These machines are noisy: the fastest of several repetitions, interleaved at random with the
// other benchmarks (--benchmark_enable_random_interleaving), is the figure to compare.
double fastest(const std::vector<double> &times) {
    return *std::min_element(times.begin(), times.end());
}

void sizes(benchmark::internal::Benchmark *b) {
    b->RangeMultiplier(10)->Range(1000, 10000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", fastest);
}

} // namespace

BENCHMARK_CAPTURE(bm_process, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_text, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_vector, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_process, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_text, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_vector, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_process, deep, shape::deep)->Apply(sizes);
BENCHMARK_CAPTURE(bm_text, deep, shape::deep)->Apply(sizes);
BENCHMARK_CAPTURE(bm_vector, deep, shape::deep)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, deep, shape::deep)->Apply(sizes);

BENCHMARK(bm_short_process)->UseManualTime()->ComputeStatistics("min", fastest);
BENCHMARK(bm_short_text)->UseManualTime()->ComputeStatistics("min", fastest);
BENCHMARK(bm_short_vector)->UseManualTime()->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
