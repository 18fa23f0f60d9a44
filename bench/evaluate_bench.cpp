// SPDX-License-Identifier: MIT
// Throughput of process and evaluate_text against two reference points on the same random texts:
// a pass that only counts tokens, and an evaluator of the same rules over contiguous stacks. An
// iteration is a batch, one call for each of a benchmark's texts in turn, timed whole; the texts'
// copies (process and the vector evaluator split a text in place) are made before the clock
// starts. process and the vector evaluator are warm: process finds the nodes it kept from the call
// before, the vector evaluator the vectors' storage; process's stacks are emptied before each
// call, inside the batch, as its caller must. evaluate_text takes and gives back storage of its
// own in every call, as a host program meets it; the short texts show what that costs a call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "evaluate.h"
#include "footprint.h"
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

// process, as a caller meets it on many texts: the stacks emptied and the level at 0 before each,
// which process needs and does not do itself. The emptying is timed with the call.
int32_t process_fresh(char *text) {
    reset_state();
    return process(text);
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

// One iteration is one batch: every text once.
void set_counters(benchmark::State &state, const std::vector<sample> &texts) {
    size_t tokens = 0;
    size_t bytes = 0;
    for (const sample &s : texts) {
        tokens += s.tokens;
        bytes += s.text.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tokens));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["ns_per_token"] =
        benchmark::Counter(static_cast<double>(tokens) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(texts.size()) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times the texts as one batch, one call for each in turn, with one reading of the clock on each
// side of the batch: a clock read around each call would weigh on a short text's figure. The
// copies that the batch reads (process and the vector evaluator cut a text in place) are made
// before the clock starts, all of them in one buffer, the same for every evaluator.
template <typename Evaluate>
void time_batch(benchmark::State &state, const std::vector<sample> &texts, Evaluate evaluate) {
    std::vector<size_t> starts;
    std::vector<char> originals;
    for (const sample &s : texts) {
        starts.push_back(originals.size());
        originals.insert(originals.end(), s.text.begin(), s.text.end());
        originals.push_back('\0');
    }
    std::vector<char> copies = originals; // its pages touched, so that the batches find them resident
    int64_t sum = 0;
    long faults = 0;
    size_t peak_rise_kib = 0;
    for (auto _ : state) {
        std::copy(originals.begin(), originals.end(), copies.begin());
        benchmark::ClobberMemory();
        const footprint_mark mark = footprint_start();
        const auto start = std::chrono::steady_clock::now();
        for (const size_t at : starts) {
            sum += evaluate(&copies[at]);
        }
        benchmark::DoNotOptimize(sum);
        const auto stop = std::chrono::steady_clock::now();
        const footprint taken = footprint_since(mark);
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        faults += taken.minor_faults;
        peak_rise_kib = std::max(peak_rise_kib, taken.peak_rise_kib);
    }
    set_counters(state, texts);
    // Beside the time: the fresh pages that a call takes, and the most that the resident size rose
    // above its start in any batch.
    state.counters["faults_per_call"] =
        static_cast<double>(faults) /
        static_cast<double>(state.iterations() * static_cast<int64_t>(texts.size()));
    state.counters["peak_rise_kib"] = static_cast<double>(peak_rise_kib);
}

void bm_process(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        std::vector<char> text = writable_copy(s);
        reset_state();
        expect_value("process", s, process(text.data()));
    }
    time_batch(state, texts, process_fresh);
}

void bm_text(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        expect_value("evaluate_text", s, evaluate_text(s.text).value);
    }
    time_batch(state, texts, [](const char *text) { return evaluate_text(text).value; });
}

void bm_vector(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    vector_stacks stacks;
    for (const sample &s : texts) {
        std::vector<char> text = writable_copy(s);
        const ending first = vector_evaluate(&stacks, text.data());
        expect_value("vector evaluator", s, first.kind == ending_kind::value ? first.value : s.value + 1);
    }
    time_batch(state, texts, [&](char *text) { return vector_evaluate(&stacks, text).value; });
}

void bm_count(benchmark::State &state, shape kind) {
    const std::vector<sample> texts = texts_of(kind, static_cast<size_t>(state.range(0)));
    for (const sample &s : texts) {
        if (count_tokens(s.text.c_str()) != s.tokens) {
            fprintf(stderr, "token count: %zu, expected %zu\n", count_tokens(s.text.c_str()), s.tokens);
            exit(1);
        }
    }
    time_batch(state, texts, [](char *text) { return count_tokens(text); });
}

// Many short texts, 10 to 20 tokens each, of mixed shape, taken in turn: the cost of one call
// beyond its tokens (for evaluate_text, setting up and giving back its two stacks). Each length
// is drawn, so that no length comes round on a cycle.
std::vector<sample> short_texts() {
    std::mt19937_64 random(11); // NOLINT(cert-msc32-c,cert-msc51-cpp): seeded, the same texts in every run
    std::vector<sample> texts;
    for (size_t i = 0; i < 10000; i++) {
        texts.push_back(make_text(shape::mixed, 10 + random() % 11, 14 + i));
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
    time_batch(state, texts, evaluate);
}

void bm_short_process(benchmark::State &state) {
    time_short(state, process_fresh);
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
