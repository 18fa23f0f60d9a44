// SPDX-License-Identifier: MIT
// What one call costs a host program that evaluates many short texts: evaluate_text against the
// recursive-descent evaluator in support/, one call per text, 4,096 texts of each size taken in
// turn (one text timed over and over would be learned by the branch predictor). Before any
// timing, both must give every text the value it was made with, or the run fails; the library
// call's heap allocations per call are counted then too. bench/calls runs it pinned to one core
// and prints the table.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "allocation_hook.h"
#include "descent.h"
#include "evaluate.h"
#include "texts.h"

namespace {

struct text_class {
    const char *name;
    size_t min_tokens;
    size_t max_tokens;
    std::vector<sample> texts; // made and checked by main, before any timing
    double allocations;        // evaluate_text's heap allocations per call, on these texts
};

std::vector<text_class> classes = {{"3", 3, 3, {}, 0}, {"10-20", 10, 20, {}, 0}, {"50-100", 50, 100, {}, 0}};
constexpr size_t texts_per_class = 4096;

// Each text from a seed of its own, and no seed shared between classes.
void make_texts(text_class &c) {
    for (size_t i = 0; i < texts_per_class; i++) {
        c.texts.push_back(make_call_text(c.min_tokens, c.max_tokens, 1000000 * c.max_tokens + i));
    }
}

// Lambdas, not function pointers: each timed loop calls its evaluator directly.
const auto text_value = [](std::string_view text) { return evaluate_text(text).value; };
const auto descent_value = [](std::string_view text) { return descent_evaluate(text).value_or(0); };

// Ends the run unless both give every text its value (and so no error).
void check_values(const text_class &c) {
    for (const sample &s : c.texts) {
        const evaluation by_text = evaluate_text(s.text);
        const std::optional<int32_t> by_descent = descent_evaluate(s.text);
        if (by_text.error != eval_error::none || by_text.value != s.value || by_descent != s.value) {
            fprintf(stderr, "%s tokens, %s: evaluate_text %d (%s), descent %s, made as %d\n", c.name,
                    s.text.c_str(), by_text.value, by_text.message.c_str(),
                    by_descent ? std::to_string(*by_descent).c_str() : "error", s.value);
            exit(1);
        }
    }
}

// Calls to malloc per call of `evaluate`, over the texts.
template <typename Evaluate>
double allocations_per_call(const std::vector<sample> &texts, Evaluate evaluate) {
    const size_t before = malloc_calls();
    int64_t sum = 0;
    for (const sample &s : texts) {
        sum += evaluate(s.text);
    }
    benchmark::DoNotOptimize(sum);
    return static_cast<double>(malloc_calls() - before) / static_cast<double>(texts.size());
}

// Makes and checks every class's texts and counts the allocations; ends the run if a check fails.
void prepare() {
    for (text_class &c : classes) {
        make_texts(c);
        check_values(c);
        if (allocations_per_call(c.texts, descent_value) != 0) {
            fprintf(stderr, "%s tokens: the recursive-descent evaluator took heap\n", c.name);
            exit(1);
        }
        c.allocations = allocations_per_call(c.texts, text_value);
    }
}

// One iteration is one call for each text, in turn; the values are summed, so that no call can be
// dropped.
template <typename Evaluate>
void time_calls(benchmark::State &state, const text_class &c, Evaluate evaluate) {
    int64_t sum = 0;
    for (auto _ : state) {
        for (const sample &s : c.texts) {
            sum += evaluate(s.text);
        }
        benchmark::DoNotOptimize(sum);
    }
    const auto calls = static_cast<double>(c.texts.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.texts.size()));
    state.counters["ns_per_call"] = benchmark::Counter(
        calls * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_text(benchmark::State &state, size_t which) {
    time_calls(state, classes[which], text_value);
    state.counters["allocations_per_call"] = classes[which].allocations;
}

void bm_descent(benchmark::State &state, size_t which) {
    time_calls(state, classes[which], descent_value);
}

} // namespace

BENCHMARK_CAPTURE(bm_text, 3, 0);
BENCHMARK_CAPTURE(bm_descent, 3, 0);
BENCHMARK_CAPTURE(bm_text, 10_20, 1);
BENCHMARK_CAPTURE(bm_descent, 10_20, 1);
BENCHMARK_CAPTURE(bm_text, 50_100, 2);
BENCHMARK_CAPTURE(bm_descent, 50_100, 2);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
