// SPDX-License-Identifier: MIT
// What one call costs a host program that evaluates many short texts: evaluate_text against the
// recursive-descent evaluator in support/, and the C interface's evaluator_evaluate with a buffer
// of 256 bytes against evaluate_text, one call per text, 4,096 texts of each size taken in turn
// (one text timed over and over would be learned by the branch predictor), and as many of each
// class of failing text; and evaluate_text read strictly against the classic rules, on the same
// texts, whose tokens are all whole. Before any timing, all of them must give every text its value,
// or, for a failing text, the same words, or the run fails. The heap allocations are counted by
// call_allocations, apart: this program keeps the C library's malloc, as a host program does.
// bench/calls runs both, this one pinned to one core, and prints the table.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <evaluate/evaluate.h>
#include <evaluate/evaluator.h>

#include <benchmark/benchmark.h>

#include "descent.h"
#include "texts.h"

namespace {

// The texts of each size in call_sizes, made and checked by main before any timing: those that
// give a value, and those that fail.
std::vector<std::vector<std::string>> values_by_size;
std::vector<std::vector<std::string>> failing_by_size;

// The C interface's buffer for the words: room for any of them but a long operand's.
constexpr size_t c_words_size = 256;

[[noreturn]] void disagree(const call_size &size, const std::string &text, const evaluation &by_text,
                           const descent_ending &by_descent, const char *expected) {
    fprintf(stderr, "%s tokens, %s: evaluate_text %d (%s), descent %s (%s), %s\n", size.name, text.c_str(),
            by_text.value, by_text.message.c_str(),
            by_descent.ok ? std::to_string(by_descent.value).c_str() : "error", by_descent.words.c_str(),
            expected);
    exit(1);
}

// Ends the run unless evaluator_evaluate ends `text` as evaluate_text did, words and all, as far
// as its buffer holds them.
void expect_c_ending(const call_size &size, const std::string &text, const evaluation &by_text) {
    evaluator_ending ending{};
    char words[c_words_size];
    const int kind = evaluator_evaluate(text.data(), text.size(), &ending, words, sizeof words);
    const std::string_view expected = std::string_view(by_text.message).substr(0, sizeof words - 1);
    if (kind != static_cast<int>(by_text.error) || ending.kind != kind || ending.value != by_text.value ||
        ending.offset != by_text.offset || ending.words_length != by_text.message.size() ||
        std::string_view(words) != expected) {
        fprintf(stderr, "%s tokens, %s: evaluator_evaluate %d, kind %d at %zu (%s); evaluate_text %d (%s)\n",
                size.name, text.c_str(), ending.value, kind, ending.offset, words, by_text.value,
                by_text.message.c_str());
        exit(1);
    }
}

// Ends the run unless the strict reading ends `text` as the classic one did: the texts' tokens are
// all whole.
void expect_strict_ending(const call_size &size, const std::string &text, const evaluation &by_text) {
    const evaluation strictly = evaluate_text(text, eval_rules::strict);
    if (strictly.value != by_text.value || strictly.error != by_text.error ||
        strictly.offset != by_text.offset || strictly.message != by_text.message) {
        fprintf(stderr, "%s tokens, %s: strictly %d (%s), by the classic rules %d (%s)\n", size.name,
                text.c_str(), strictly.value, strictly.message.c_str(), by_text.value,
                by_text.message.c_str());
        exit(1);
    }
}

// Ends the run unless all three give every text its value.
std::vector<std::string> checked_values(const call_size &size) {
    std::vector<std::string> texts;
    for (const sample &s : call_texts(size)) {
        const evaluation by_text = evaluate_text(s.text);
        const descent_ending by_descent = descent_evaluate(s.text);
        if (by_text.error != eval_error::none || by_text.value != s.value || !by_descent.ok ||
            by_descent.value != s.value) {
            disagree(size, s.text, by_text, by_descent, ("made as " + std::to_string(s.value)).c_str());
        }
        expect_c_ending(size, s.text, by_text);
        expect_strict_ending(size, s.text, by_text);
        texts.push_back(s.text);
    }
    return texts;
}

// Ends the run unless all three fail on every text, with the same words.
std::vector<std::string> checked_failing(const call_size &size) {
    std::vector<std::string> texts = failing_call_texts(size);
    for (const std::string &text : texts) {
        const evaluation by_text = evaluate_text(text);
        const descent_ending by_descent = descent_evaluate(text);
        if (by_text.error == eval_error::none || by_descent.ok || by_text.message != by_descent.words) {
            disagree(size, text, by_text, by_descent, "both should fail with the same words");
        }
        expect_c_ending(size, text, by_text);
        expect_strict_ending(size, text, by_text);
    }
    return texts;
}

// One iteration is one call for each text, in turn; what each call hands back is summed, so that
// no call can be dropped. A lambda, not a function pointer, so that the loop calls its evaluator
// directly.
template <typename Evaluate>
void time_calls(benchmark::State &state, const std::vector<std::string> &texts, Evaluate evaluate) {
    int64_t sum = 0;
    for (auto _ : state) {
        for (const std::string &text : texts) {
            sum += evaluate(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(texts.size()) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A value, or the length of the words: what a host takes from either.
int64_t text_ending(std::string_view text) {
    const evaluation e = evaluate_text(text);
    return e.value + static_cast<int64_t>(e.message.size());
}

// The same, read strictly: a text whose tokens are all whole ends as by the classic rules, so each
// size's texts time the strict reading's own cost.
int64_t strict_ending(std::string_view text) {
    const evaluation e = evaluate_text(text, eval_rules::strict);
    return e.value + static_cast<int64_t>(e.message.size());
}

int64_t descent_ending_of(std::string_view text) {
    const descent_ending e = descent_evaluate(text);
    return e.value + static_cast<int64_t>(e.words.size());
}

// The same from the C interface: the words go to a buffer on the caller's stack, as a C host keeps
// one.
int64_t c_ending_of(std::string_view text) {
    evaluator_ending ending; // NOLINT(cppcoreguidelines-pro-type-member-init): the call fills it in
    char words[c_words_size];
    evaluator_evaluate(text.data(), text.size(), &ending, words, sizeof words);
    return ending.value + static_cast<int64_t>(ending.words_length);
}

void bm_text(benchmark::State &state, size_t size) {
    time_calls(state, values_by_size[size], text_ending);
}

void bm_strict(benchmark::State &state, size_t size) {
    time_calls(state, values_by_size[size], strict_ending);
}

void bm_descent(benchmark::State &state, size_t size) {
    time_calls(state, values_by_size[size], descent_ending_of);
}

void bm_c(benchmark::State &state, size_t size) {
    time_calls(state, values_by_size[size], c_ending_of);
}

void bm_text_failing(benchmark::State &state, size_t size) {
    time_calls(state, failing_by_size[size], text_ending);
}

void bm_strict_failing(benchmark::State &state, size_t size) {
    time_calls(state, failing_by_size[size], strict_ending);
}

void bm_descent_failing(benchmark::State &state, size_t size) {
    time_calls(state, failing_by_size[size], descent_ending_of);
}

void bm_c_failing(benchmark::State &state, size_t size) {
    time_calls(state, failing_by_size[size], c_ending_of);
}

} // namespace

// Named as call_sizes names them, in its order.
BENCHMARK_CAPTURE(bm_text, 3, 0);
BENCHMARK_CAPTURE(bm_descent, 3, 0);
BENCHMARK_CAPTURE(bm_c, 3, 0);
BENCHMARK_CAPTURE(bm_strict, 3, 0);
BENCHMARK_CAPTURE(bm_text, 10_20, 1);
BENCHMARK_CAPTURE(bm_descent, 10_20, 1);
BENCHMARK_CAPTURE(bm_c, 10_20, 1);
BENCHMARK_CAPTURE(bm_strict, 10_20, 1);
BENCHMARK_CAPTURE(bm_text, 50_100, 2);
BENCHMARK_CAPTURE(bm_descent, 50_100, 2);
BENCHMARK_CAPTURE(bm_c, 50_100, 2);
BENCHMARK_CAPTURE(bm_strict, 50_100, 2);
BENCHMARK_CAPTURE(bm_text_failing, 3, 0);
BENCHMARK_CAPTURE(bm_descent_failing, 3, 0);
BENCHMARK_CAPTURE(bm_c_failing, 3, 0);
BENCHMARK_CAPTURE(bm_strict_failing, 3, 0);
BENCHMARK_CAPTURE(bm_text_failing, 10_20, 1);
BENCHMARK_CAPTURE(bm_descent_failing, 10_20, 1);
BENCHMARK_CAPTURE(bm_c_failing, 10_20, 1);
BENCHMARK_CAPTURE(bm_strict_failing, 10_20, 1);
BENCHMARK_CAPTURE(bm_text_failing, 50_100, 2);
BENCHMARK_CAPTURE(bm_descent_failing, 50_100, 2);
BENCHMARK_CAPTURE(bm_c_failing, 50_100, 2);
BENCHMARK_CAPTURE(bm_strict_failing, 50_100, 2);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    for (const call_size &size : call_sizes) {
        values_by_size.push_back(checked_values(size));
        failing_by_size.push_back(checked_failing(size));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
