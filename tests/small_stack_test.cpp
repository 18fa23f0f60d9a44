// SPDX-License-Identifier: MIT
// The library call on a stack of 8 KiB, a small thread's or a coroutine's, with a guard page below
// it: every kind of text, by every way of reading it (readings.h, the C interface among them, its
// words in a buffer of the caller's), ends as it does on the usual stack, and none reaches the
// guard.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "child.h"
#include "heap.h"
#include "readings.h"
#include "sizes.h"
#include "small_stack.h"

namespace {

struct small_run {
    const reading_way *way = nullptr;
    const stack_case *kind = nullptr;
    seen_ending ending;
};

// The ending of the run's text by its way, on whatever stack this runs on; a heap used up first
// where the kind asks for it, and given back after.
void evaluate_there(void *context) {
    auto *run = static_cast<small_run *>(context);
    if (run->kind->exhausted_heap) {
        use_up_heap();
    }
    run->ending = call_by(*run->way, run->kind->text);
    if (run->kind->exhausted_heap) {
        give_back_heap();
    }
}

// In a child: the text once on the usual stack, which also resolves every function the call uses,
// as a program that has run a while has; then on the small stack. Prints how it ended there.
void run_small(const reading_way &way, const stack_case &kind) {
    if (kind.exhausted_heap) {
        limit_heap_to(size_t{64} << 20);
    }
    small_run usual{&way, &kind, {}};
    evaluate_there(&usual);
    small_run run{&way, &kind, {}};
    const size_t used = run_on_small_stack(call_stack, evaluate_there, &run);
    printf("%s, %zu bytes of the stack",
           shown(run.ending) == shown(usual.ending) ? "the same ending" : "another ending", used);
}

TEST(SmallStack, EveryKindOfTextRunsOnEightKiB) {
    if (heap_is_sanitized()) {
        GTEST_SKIP()
            << "a sanitizer's instrumentation makes every frame larger, and its allocator ignores the "
               "address-space limit that the exhausted heap needs";
    }
    for (const reading_way &way : reading_ways()) {
        for (const stack_case &kind : stack_cases()) {
            if (kind.text.size() > way.longest) {
                continue;
            }
            SCOPED_TRACE(std::string(way.name) + ", " + kind.name);
            const outcome run = run_in_child([&] { run_small(way, kind); });
            EXPECT_EQ(run.status, 0) << "the guard page below the stack was reached";
            EXPECT_EQ(run.out.substr(0, run.out.find(',')), "the same ending") << run.out;
            printf("%-34s %-36s %s\n", way.name, kind.name.c_str(), run.out.c_str());
        }
    }
}

} // namespace
