// SPDX-License-Identifier: MIT
#include "allocation_hook.h"

#include <atomic>

// glibc's own malloc, under the name it keeps for a malloc that wraps it.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" void *__libc_malloc(size_t size);

static std::atomic<size_t> calls{0};

extern "C" void *malloc(size_t size) { // NOLINT(cert-dcl58-cpp)
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

size_t malloc_calls() {
    return calls.load(std::memory_order_relaxed);
}
