// SPDX-License-Identifier: MIT
// What one call costs a host program that evaluates many short texts: evaluate_text against the
// recursive-descent evaluator in support/, one call per text, 4,096 texts of each size taken in
// turn (one text timed over and over would be learned by the branch predictor). Before any
// timing, both must give every text the value it was made with, or the run fails. The heap
// allocations are counted by call_allocations, apart: this program keeps the C library's malloc,
// as a host program does. bench/calls runs both, this one pinned to one core, and prints the table.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "descent.h"
#include "evaluate.h"
#include "texts.h"

namespace {

// The texts of each size in call_sizes, made and checked by main before any timing.
std::vector<std::vector<sample>> texts_by_size;

// Ends the run unless both give every text its value (and so no error).
void check_values(const call_size &size, const std::vector<sample> &texts) {
    for (const sample &s : texts) {
        const evaluation by_text = evaluate_text(s.text);
        const std::optional<int32_t> by_descent = descent_evaluate(s.text);
        if (by_text.error != eval_error::none || by_text.value != s.value || by_descent != s.value) {
            fprintf(stderr, "%s tokens, %s: evaluate_text %d (%s), descent %s, made as %d\n", size.name,
                    s.text.c_str(), by_text.value, by_text.message.c_str(),
                    by_descent ? std::to_string(*by_descent).c_str() : "error", s.value);
            exit(1);
        }
    }
}

// One iteration is one call for each text, in turn; the values are summed, so that no call can be
// dropped. A lambda, not a function pointer, so that the loop calls its evaluator directly.
template <typename Evaluate> void time_calls(benchmark::State &state, size_t size, Evaluate evaluate) {
    const std::vector<sample> &texts = texts_by_size[size];
    int64_t sum = 0;
    for (auto _ : state) {
        for (const sample &s : texts) {
            sum += evaluate(s.text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(texts.size()) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_text(benchmark::State &state, size_t size) {
    time_calls(state, size, [](std::string_view text) { return evaluate_text(text).value; });
}

void bm_descent(benchmark::State &state, size_t size) {
    time_calls(state, size, [](std::string_view text) { return descent_evaluate(text).value_or(0); });
}

} // namespace

// Named as call_sizes names them, in its order.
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
    for (const call_size &size : call_sizes) {
        check_values(size, texts_by_size.emplace_back(call_texts(size)));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
