// SPDX-License-Identifier: MIT
// One cold evaluation: `evaluate_once process|text|strict|vector SHAPE TOKENS [TIMES]` builds a text
// of that shape and size, evaluates it in this fresh process (by process on fresh state, by
// evaluate_text, by evaluate_text read strictly, or by the vector evaluator), and prints the time per token
// of that first evaluation, how far the resident size rose, how much heap it kept, the minor page faults it
// took and how far the resident size peaked above its start. TIMES > 1 evaluates the text again
// that many times in all (warm), for instruction counts, and prints the same of the warm calls,
// per call: the time per token and the faults, and the peak above their start. `evaluate_once WHO
// file PATH [TIMES]` does the same with the text in the file PATH, which must have a value.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "evaluate.h"
#include "footprint.h"
#include "fresh_state.h"
#include "heap.h"
#include "reference.h"
#include "texts.h"

namespace {

shape shape_named(const char *name) {
    const shape kinds[] = {shape::flat, shape::mixed, shape::deep};
    const shape *found = std::find_if(std::begin(kinds), std::end(kinds),
                                      [&](shape kind) { return strcmp(name, shape_name(kind)) == 0; });
    if (found != std::end(kinds)) {
        return *found;
    }
    fprintf(stderr, "unknown shape %s: flat, mixed or deep\n", name);
    exit(2);
}

vector_stacks reference_stacks;

enum class evaluator { process, text, strict, vector };

evaluator evaluator_named(const char *name) {
    const struct {
        const char *name;
        evaluator who;
    } names[] = {{"process", evaluator::process},
                 {"text", evaluator::text},
                 {"strict", evaluator::strict},
                 {"vector", evaluator::vector}};
    for (const auto &n : names) {
        if (strcmp(name, n.name) == 0) {
            return n.who;
        }
    }
    fprintf(stderr, "usage: evaluate_once process|text|strict|vector flat|mixed|deep TOKENS [TIMES]\n"
                    "       evaluate_once process|text|strict|vector file PATH [TIMES]\n");
    exit(2);
}

// One evaluation of `text` by `who`, which must give `expected`.
void evaluate(evaluator who, char *text, int32_t expected) {
    int32_t value = 0;
    if (who == evaluator::process) {
        reset_state();
        value = process(text);
    } else if (who == evaluator::text || who == evaluator::strict) {
        const evaluation result =
            evaluate_text(text, who == evaluator::strict ? eval_rules::strict : eval_rules::classic);
        if (result.error != eval_error::none) {
            fprintf(stderr, "evaluate_text: %s\n", result.message.c_str());
            exit(1);
        }
        value = result.value;
    } else {
        const ending result = vector_evaluate(&reference_stacks, text);
        if (result.kind != ending_kind::value) {
            fprintf(stderr, "vector evaluator: %s\n", result.message.c_str());
            exit(1);
        }
        value = result.value;
    }
    if (value != expected) {
        fprintf(stderr, "value %d, expected %d\n", value, expected);
        exit(1);
    }
}

// The text in the file at `path`, its tokens counted and its value found by the vector evaluator.
sample text_in_file(const char *path) {
    std::ifstream in(path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sample s{};
    s.text = bytes.str();
    if (!in || s.text.empty()) {
        fprintf(stderr, "no text in %s\n", path);
        exit(2);
    }
    while (!s.text.empty() && (s.text.back() == '\n' || s.text.back() == ' ')) {
        s.text.pop_back();
    }
    bool in_token = false;
    for (const char c : s.text) {
        s.tokens += static_cast<size_t>(c != ' ' && !in_token);
        in_token = c != ' ';
    }
    std::vector<char> copy(s.text.begin(), s.text.end());
    copy.push_back('\0');
    const ending result = vector_evaluate(&reference_stacks, copy.data());
    if (result.kind != ending_kind::value) {
        fprintf(stderr, "%s has no value: %s\n", path, result.message.c_str());
        exit(2);
    }
    s.value = result.value;
    return s;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4 || argc > 5) {
        evaluator_named("");
    }
    const evaluator who = evaluator_named(argv[1]);
    const sample s = strcmp(argv[2], "file") == 0
                         ? text_in_file(argv[3])
                         : make_text(shape_named(argv[2]), std::strtoull(argv[3], nullptr, 10));
    const long times = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 1;
    // Every copy is made before the first evaluation, so that the evaluations are all that differ.
    std::vector<std::vector<char>> copies(static_cast<size_t>(std::max(times, 1L)));
    for (auto &copy : copies) {
        copy.assign(s.text.begin(), s.text.end());
        copy.push_back('\0');
    }
    const size_t resident_before = resident_in_use();
    const size_t heap_before = heap_in_use();

    const footprint_mark cold_mark = footprint_start();
    const auto start = std::chrono::steady_clock::now();
    evaluate(who, copies[0].data(), s.value);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const footprint cold = footprint_since(cold_mark);
    const size_t resident_after = resident_in_use();
    const size_t heap_after = heap_in_use();

    // The warm calls are measured as one run, whatever their number (none, too), so that a count
    // of instructions of two runs less one is that of one call alone.
    const footprint_mark warm_mark = footprint_start();
    const auto warm_start = std::chrono::steady_clock::now();
    for (size_t i = 1; i < copies.size(); i++) {
        evaluate(who, copies[i].data(), s.value);
    }
    const double warm_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - warm_start).count();
    const footprint warm = footprint_since(warm_mark);
    // Signed: evaluate_text gives back all it took, and what it freed can leave the resident size
    // lower than before.
    const auto kib = [](size_t after, size_t before) {
        return (static_cast<long long>(after) - static_cast<long long>(before)) / 1024;
    };
    const auto tokens = static_cast<double>(s.tokens);
    printf("%s %s %zu tokens: %.2f ns/token cold, resident rose %lld KiB, heap kept %lld KiB, "
           "%ld minor faults, resident peak %zu KiB above its start",
           argv[1], argv[2], s.tokens, seconds * 1e9 / tokens, kib(resident_after, resident_before),
           kib(heap_after, heap_before), cold.minor_faults, cold.peak_rise_kib);
    if (copies.size() > 1) {
        const auto calls = static_cast<double>(copies.size() - 1);
        printf("; warm, per call of %zu: %.2f ns/token, %.1f minor faults, resident peak %zu KiB above the "
               "warm calls' start",
               copies.size() - 1, warm_seconds * 1e9 / (tokens * calls),
               static_cast<double>(warm.minor_faults) / calls, warm.peak_rise_kib);
    }
    printf("\n");
}
