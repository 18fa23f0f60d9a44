// SPDX-License-Identifier: MIT
// Heap allocations per call on the per-call benchmark's texts (call_texts), counted by the
// allocation functions of support/failing_alloc, which count their calls: one line per size, its
// name and evaluate_text's allocations per call. The recursive-descent evaluator must take none,
// or this ends with status 1. A program of its own, so that the timed one keeps the C library's
// malloc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <vector>

#include "descent.h"
#include "evaluate.h"
#include "failing_alloc.h"
#include "texts.h"

namespace {

// Allocation calls per call of `evaluate` over the texts, which must all give their values: the
// sum of the values is checked, so no call can be left out.
template <typename Evaluate>
double allocations_per_call(const call_size &size, const std::vector<sample> &texts, Evaluate evaluate) {
    const int64_t expected = std::accumulate(texts.begin(), texts.end(), int64_t{0},
                                             [](int64_t sum, const sample &s) { return sum + s.value; });
    const uint64_t before = allocation_calls();
    int64_t sum = 0;
    for (const sample &s : texts) {
        sum += evaluate(s.text);
    }
    const uint64_t calls = allocation_calls() - before;
    if (sum != expected) {
        fprintf(stderr, "%s tokens: the values sum to %lld, not %lld\n", size.name,
                static_cast<long long>(sum), static_cast<long long>(expected));
        exit(1);
    }
    return static_cast<double>(calls) / static_cast<double>(texts.size());
}

} // namespace

int main() {
    if (!allocations_fail_on_demand()) {
        fprintf(stderr, "no counting allocator in this build: a sanitizer's takes malloc's place\n");
        return 1;
    }
    for (const call_size &size : call_sizes) {
        const std::vector<sample> texts = call_texts(size);
        const auto by_descent = [](std::string_view text) { return descent_evaluate(text).value_or(0); };
        if (allocations_per_call(size, texts, by_descent) != 0) {
            fprintf(stderr, "%s tokens: the recursive-descent evaluator took heap\n", size.name);
            return 1;
        }
        const auto by_text = [](std::string_view text) { return evaluate_text(text).value; };
        printf("%s %g\n", size.name, allocations_per_call(size, texts, by_text));
    }
}
