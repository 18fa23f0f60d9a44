// SPDX-License-Identifier: MIT
#include "small_stack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "operators.h"

namespace {

// The value a stack byte holds until something is written over it. A body whose deepest bytes
// happen to be written with this same value is measured as that much shallower.
constexpr unsigned char paint = 0xa5;

struct run {
    void (*body)(void *);
    void *context;
};

// One set of these serves the whole process, so runs must not nest or overlap between threads. The
// body and its context reach the trampoline through `current`, since makecontext portably passes
// only int arguments.
ucontext_t caller;
ucontext_t callee;
run current;

void trampoline() {
    current.body(current.context);
}

} // namespace

size_t run_on_small_stack(size_t size, void (*body)(void *), void *context) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One mapping holds both parts, the guard page lowest because the stack grows down: with
    // 4096-byte pages and a size of 8192, the stack is bytes 4096 to 12287.
    void *const mapped =
        // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
        mmap(nullptr, page + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        abort();
    }
    auto *const guard = static_cast<unsigned char *>(mapped);
    unsigned char *const stack = guard + page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        abort();
    }
    memset(stack, paint, size);
    current = {body, context};
    // The obsolescent calls are the point: a stack of a size of our own, which a thread cannot be given.
    getcontext(&callee); // cppcheck-suppress getcontextCalled
    // makecontext needs a context already filled by getcontext, with its stack and link set.
    // `ss_sp` is the lowest address, not the top.
    callee.uc_stack.ss_sp = stack;
    callee.uc_stack.ss_size = size;
    callee.uc_link = &caller;
    makecontext(&callee, trampoline, 0); // cppcheck-suppress makecontextCalled
    // Saves this point in `caller`, which `uc_link` resumes when the trampoline returns.
    swapcontext(&caller, &callee);       // cppcheck-suppress swapcontextCalled
    // Scans up from the deepest end: of 8192 bytes, 5000 still painted give 3192 used. Unwritten
    // gaps above the deepest write count as used.
    size_t untouched = 0;
    while (untouched < size && stack[untouched] == paint) {
        untouched++;
    }
    munmap(mapped, page + size);
    return size - untouched;
}

namespace {

std::string repeat(const std::string &piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; i++) {
        text += piece;
    }
    return text;
}

// A symbol that the operator table does not know, nor the end marker: an unknown operator.
std::string unknown_operator() {
    // Starts after the space, which would separate tokens instead of being one.
    for (char c = '!'; c <= '~'; c++) {
        if (c != end_marker && operation_of(c) == nullptr && (c < '0' || c > '9') && c != '(' && c != ')') {
            return {c};
        }
    }
    return {};
}

} // namespace

std::vector<stack_case> stack_cases() {
    const std::string x = unknown_operator();
    const std::string long_sum = "1" + repeat(" + 2", 3000); // many pieces
    // Every bracket is closed again, so what a case below appends is read at the outermost level.
    const std::string deep = repeat("1 + ( ", 2000) + "1" + repeat(" )", 2000);
    return {
        {"a short value", "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", false},
        {"a long value", long_sum, false},
        {"deep", deep, false},
        {"a long token", "1 + " + std::string(10000, '0') + "7", false},
        {"an unknown incoming operator", "1 + 2 " + x + " 3", false},
        {"an unknown operator on top", "1 " + x + " 2", false},
        {"the end marker reduced", "1 $ 2", false},
        {"a bracket", "1 ) 2", false},
        {"a division by zero", "1 + 6 / 0", false},
        {"an overflow", "2147483647 + 1", false},
        {"an operand out of range", "1 + 99999999999", false},
        {"a long operand out of range", "1 + " + std::string(10000, '9'), false},
        {"missing operands", "1 + 2 *", false},
        {"no operand", "( )", false},
        {"a division by zero, deep", deep + " / 0", false},
        {"a division by zero, long", long_sum + " / ( 2 - 2 )", false},
        {"an unknown operator, long", long_sum + " " + x + " 2", false},
        {"an exhausted heap, deep", deep, true},
        {"an exhausted heap, a long token", "1 + " + std::string(10000, '0') + "7", true},
    };
}
