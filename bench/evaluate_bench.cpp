// Throughput of process against two reference points on the same random texts: a pass that only
// counts tokens, and an evaluator of the same rules over contiguous stacks. Each iteration is
// one-shot, text in and value out; copying the text (both evaluators split it in place) and
// restoring fresh state happen outside the timed region. Both evaluators are warm: process finds
// the nodes it kept from the iteration before, the vector evaluator the vectors' storage.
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

int32_t evaluate_copy(const sample &s) {
    std::vector<char> text(s.text.begin(), s.text.end());
    text.push_back('\0');
    reset_state();
    return process(text.data());
}

void set_counters(benchmark::State &state, const sample &s) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.tokens));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
    state.counters["ns_per_token"] =
        benchmark::Counter(static_cast<double>(s.tokens) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Evaluate> void time_each(benchmark::State &state, const sample &s, Evaluate evaluate) {
    std::vector<char> text(s.text.size() + 1);
    for (auto _ : state) {
        memcpy(text.data(), s.text.c_str(), text.size());
        reset_state();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(evaluate(text.data()));
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    set_counters(state, s);
}

void bm_process(benchmark::State &state, shape kind) {
    sample s = make_text(kind, static_cast<size_t>(state.range(0)));
    expect_value("process", s, evaluate_copy(s));
    time_each(state, s, [](char *text) { return process(text); });
}

void bm_vector(benchmark::State &state, shape kind) {
    sample s = make_text(kind, static_cast<size_t>(state.range(0)));
    vector_stacks stacks;
    std::vector<char> text(s.text.begin(), s.text.end());
    text.push_back('\0');
    const ending first = vector_evaluate(&stacks, text.data());
    expect_value("vector evaluator", s, first.kind == ending_kind::value ? first.value : s.value + 1);
    time_each(state, s, [&](char *text) { return vector_evaluate(&stacks, text).value; });
}

void bm_count(benchmark::State &state, shape kind) {
    sample s = make_text(kind, static_cast<size_t>(state.range(0)));
    if (count_tokens(s.text.c_str()) != s.tokens) {
        fprintf(stderr, "token count: %zu, expected %zu\n", count_tokens(s.text.c_str()), s.tokens);
        exit(1);
    }
    time_each(state, s, [](char *text) { return count_tokens(text); });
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
BENCHMARK_CAPTURE(bm_vector, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, flat, shape::flat)->Apply(sizes);
BENCHMARK_CAPTURE(bm_process, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_vector, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, mixed, shape::mixed)->Apply(sizes);
BENCHMARK_CAPTURE(bm_process, deep, shape::deep)->Apply(sizes);
BENCHMARK_CAPTURE(bm_vector, deep, shape::deep)->Apply(sizes);
BENCHMARK_CAPTURE(bm_count, deep, shape::deep)->Apply(sizes);

BENCHMARK_MAIN();
