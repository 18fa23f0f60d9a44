// SPDX-License-Identifier: MIT
// The library calls, C++ and C, on a stack of 8 KiB, a small thread's or a coroutine's, with a guard
// page below it: every kind of text ends as it does on the usual stack, and none reaches the guard.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "child.h"
#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "heap.h"
#include "sizes.h"
#include "small_stack.h"

namespace {

// A run on the small stack: by evaluate_text into `ending`, or, when `words` is given, by the C
// interface into `c_ending` and `words`, a buffer of the caller's as the words of every kind need.
struct small_run {
    const stack_case *kind = nullptr;
    evaluation ending;
    evaluator_ending c_ending{};
    std::string *words = nullptr;
};

void evaluate_there(void *context) {
    auto *run = static_cast<small_run *>(context);
    if (run->kind->exhausted_heap) {
        use_up_heap();
    }
    const std::string &text = run->kind->text;
    if (run->words == nullptr) {
        run->ending = evaluate_text(text);
    } else {
        evaluator_evaluate(text.data(), text.size(), &run->c_ending, run->words->data(), run->words->size());
    }
}

// In a child: the text once on the usual stack, which also resolves every function the call uses,
// as a program that has run a while has; then on the small stack, by the C interface when `in_c`.
// Prints how it ended there.
void run_small(const stack_case &kind, bool in_c) {
    evaluation expected = evaluate_text(kind.text);
    if (in_c) {
        evaluator_evaluate(kind.text.data(), kind.text.size(), nullptr, nullptr, 0);
    }
    if (kind.exhausted_heap) {
        expected = {0, eval_error::out_of_memory, 0, "Out of memory"};
    }
    std::string words(expected.message.size() + 1, '#');
    if (kind.exhausted_heap) {
        limit_heap_to(size_t{64} << 20);
    }
    small_run run{&kind, {}, {}, in_c ? &words : nullptr};
    const size_t used = run_on_small_stack(call_stack, evaluate_there, &run);
    if (in_c) {
        const evaluator_ending &e = run.c_ending;
        run.ending = {e.value, static_cast<eval_error>(e.kind), e.offset, words.substr(0, words.find('\0'))};
    }
    printf("%s, %zu bytes of the stack",
           same_evaluation(run.ending, expected) ? "the same ending" : "another ending", used);
}

TEST(SmallStack, EveryKindOfTextRunsOnEightKiB) {
    if (heap_is_sanitized()) {
        GTEST_SKIP()
            << "a sanitizer's instrumentation makes every frame larger, and its allocator ignores the "
               "address-space limit that the exhausted heap needs";
    }
    for (const bool in_c : {false, true}) {
        for (const stack_case &kind : stack_cases()) {
            const std::string name = kind.name + (in_c ? ", in C" : "");
            SCOPED_TRACE(name);
            const outcome run = run_in_child([&] { run_small(kind, in_c); });
            EXPECT_EQ(run.status, 0) << "the guard page below the stack was reached";
            EXPECT_EQ(run.out.substr(0, run.out.find(',')), "the same ending") << run.out;
            printf("%-42s %s\n", name.c_str(), run.out.c_str());
        }
    }
}

} // namespace
