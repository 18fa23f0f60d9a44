// SPDX-License-Identifier: MIT
// The library call on a stack of 8 KiB, a small thread's or a coroutine's, with a guard page below
// it: every kind of text ends as it does on the usual stack, and none reaches the guard.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "child.h"
#include "evaluate.h"
#include "evaluations.h"
#include "heap.h"
#include "sizes.h"
#include "small_stack.h"

namespace {

struct small_run {
    const stack_case *kind = nullptr;
    evaluation ending;
};

void evaluate_there(void *context) {
    auto *run = static_cast<small_run *>(context);
    if (run->kind->exhausted_heap) {
        use_up_heap();
    }
    run->ending = evaluate_text(run->kind->text);
}

// In a child: the text once on the usual stack, which also resolves every function the call uses,
// as a program that has run a while has; then on the small stack. Prints how it ended there.
void run_small(const stack_case &kind) {
    evaluation expected = evaluate_text(kind.text);
    if (kind.exhausted_heap) {
        expected = {0, eval_error::out_of_memory, 0, "Out of memory"};
        limit_heap_to(size_t{64} << 20);
    }
    small_run run{&kind, {}};
    const size_t used = run_on_small_stack(call_stack, evaluate_there, &run);
    printf("%s, %zu bytes of the stack",
           same_evaluation(run.ending, expected) ? "the same ending" : "another ending", used);
}

TEST(SmallStack, EveryKindOfTextRunsOnEightKiB) {
    if (heap_is_sanitized()) {
        GTEST_SKIP()
            << "a sanitizer's instrumentation makes every frame larger, and its allocator ignores the "
               "address-space limit that the exhausted heap needs";
    }
    for (const stack_case &kind : stack_cases()) {
        SCOPED_TRACE(kind.name);
        const outcome run = run_in_child([&] { run_small(kind); });
        EXPECT_EQ(run.status, 0) << "the guard page below the stack was reached";
        EXPECT_EQ(run.out.substr(0, run.out.find(',')), "the same ending") << run.out;
        printf("%-36s %s\n", kind.name.c_str(), run.out.c_str());
    }
}

} // namespace
