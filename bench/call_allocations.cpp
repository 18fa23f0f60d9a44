// SPDX-License-Identifier: MIT
// Heap allocations per call on the per-call benchmark's texts (call_texts and failing_call_texts),
// counted by the allocation functions of support/failing_alloc, which count their calls: one line
// per size, its name and evaluate_text's allocations per call on the texts that give a value and
// on those that fail. The recursive-descent evaluator must take none,
// or this ends with status 1. A program of its own, so that the timed one keeps the C library's
// malloc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include <evaluate/evaluate.h>

#include "descent.h"
#include "failing_alloc.h"
#include "texts.h"

namespace {

// Allocation calls per call of `evaluate` over the texts, which it must all end as `expected`
// says: what it hands back is summed, so no call can be left out.
template <typename Evaluate>
double allocations_per_call(const call_size &size, const std::vector<std::string> &texts, int64_t expected,
                            Evaluate evaluate) {
    const uint64_t before = allocation_calls();
    int64_t sum = 0;
    for (const std::string &text : texts) {
        sum += evaluate(text);
    }
    const uint64_t calls = allocation_calls() - before;
    if (sum != expected) {
        fprintf(stderr, "%s tokens: the endings sum to %lld, not %lld\n", size.name,
                static_cast<long long>(sum), static_cast<long long>(expected));
        exit(1);
    }
    return static_cast<double>(calls) / static_cast<double>(texts.size());
}

int64_t by_text(std::string_view text) {
    const evaluation e = evaluate_text(text);
    return e.value + static_cast<int64_t>(e.message.size());
}

} // namespace

int main() {
    if (!allocations_fail_on_demand()) {
        fprintf(stderr, "no counting allocator in this build: a sanitizer's takes malloc's place\n");
        return 1;
    }
    for (const call_size &size : call_sizes) {
        const std::vector<sample> samples = call_texts(size);
        std::vector<std::string> values;
        int64_t sum = 0;
        for (const sample &s : samples) {
            values.push_back(s.text);
            sum += s.value;
        }
        const auto by_descent = [](std::string_view text) { return int64_t{descent_evaluate(text).value}; };
        if (allocations_per_call(size, values, sum, by_descent) != 0) {
            fprintf(stderr, "%s tokens: the recursive-descent evaluator took heap\n", size.name);
            return 1;
        }
        // The failing texts' words, as descent gives them, tell what evaluate_text must hand back.
        const std::vector<std::string> failing = failing_call_texts(size);
        const int64_t words = std::accumulate(
            failing.begin(), failing.end(), int64_t{0}, [](int64_t sum, const std::string &text) {
                return sum + static_cast<int64_t>(descent_evaluate(text).words.size());
            });
        printf("%s %g %g\n", size.name, allocations_per_call(size, values, sum, by_text),
               allocations_per_call(size, failing, words, by_text));
    }
}
