// SPDX-License-Identifier: MIT
// small_stack: the library call run on a stack of a few KiB, as a small thread or a coroutine
// gives it, with a guard page below, and the kinds of text that must run there. Shared by the
// test that runs them on such a stack and the tool that measures how deep each goes.
#ifndef SMALL_STACK_H
#define SMALL_STACK_H

#include <cstddef>
#include <string>
#include <vector>

// Runs `body(context)` on a stack of its own of `size` bytes (a multiple of the page size) with an
// inaccessible guard page below it, and returns how many bytes of it were used: the stack is
// painted first, and the deepest byte written tells. A body that needs more than `size` meets the
// guard page, and the process ends by SIGSEGV.
size_t run_on_small_stack(size_t size, void (*body)(void *), void *context);

// A kind of text: its name, the text, and whether it must meet a heap used up (heap.h).
struct stack_case {
    std::string name;
    std::string text;
    bool exhausted_heap;
};

// Every kind of text: short and long, a value and each error, deep, a long token, an exhausted
// heap. Each must end the same way on a small stack as on the usual one.
std::vector<stack_case> stack_cases();

#endif
