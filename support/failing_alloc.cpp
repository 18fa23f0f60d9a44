// SPDX-License-Identifier: MIT
#include "failing_alloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED_HEAP 1
#endif
#endif

static constexpr uint64_t never = UINT64_MAX;

// Constant-initialized, so that they are right for the allocations made before any constructor
// runs; atomic, so that a thread's allocations never tear them.
static constinit std::atomic<uint64_t> calls{0};
static constinit std::atomic<uint64_t> failing_from{never}; // the number of the first call to fail
static constinit std::atomic<int64_t> blocks{0};

bool allocations_fail_on_demand() {
#ifdef SANITIZED_HEAP
    return false;
#else
    return true;
#endif
}

void fail_allocations_from(uint64_t k) {
    failing_from.store(calls.load() + k);
}

void allow_allocations() {
    failing_from.store(never);
}

uint64_t allocation_calls() {
    return calls.load();
}

int64_t live_blocks() {
    return blocks.load();
}

#ifndef SANITIZED_HEAP

// glibc's own allocator, under the names it keeps for a replacement to call. A block from any of
// the C library's allocation functions may go to __libc_free.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" void *__libc_malloc(size_t size) noexcept;
extern "C" void *__libc_calloc(size_t count, size_t size) noexcept;
extern "C" void *__libc_realloc(void *block, size_t size) noexcept;
extern "C" void __libc_free(void *block) noexcept;
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

// Counts one allocation call; returns whether it is to fail, after setting errno as a failing
// malloc does.
static bool call_fails() {
    const uint64_t call = calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (call < failing_from.load(std::memory_order_relaxed)) {
        return false;
    }
    errno = ENOMEM;
    return true;
}

static void *counted(void *block) {
    if (block != nullptr) {
        blocks.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

// The replacements. The executable's definitions take the place of the C library's for every
// caller, the C and C++ runtimes included. (The C library's declarations of them name their
// parameters in its reserved style.)
// NOLINTBEGIN(cppcoreguidelines-no-malloc,readability-inconsistent-declaration-parameter-name)

extern "C" void *malloc(size_t size) noexcept {
    return call_fails() ? nullptr : counted(__libc_malloc(size));
}

extern "C" void *calloc(size_t count, size_t size) noexcept {
    return call_fails() ? nullptr : counted(__libc_calloc(count, size));
}

extern "C" void free(void *block) noexcept {
    if (block != nullptr) {
        blocks.fetch_sub(1, std::memory_order_relaxed);
    }
    __libc_free(block);
}

// A failing realloc leaves the block as it was, as the C library's does. To size 0 it only frees
// the block, as glibc's does.
extern "C" void *realloc(void *block, size_t size) noexcept {
    if (block == nullptr) {
        return malloc(size);
    }
    if (size == 0) {
        free(block);
        return nullptr;
    }
    return call_fails() ? nullptr : __libc_realloc(block, size);
}

// NOLINTEND(cppcoreguidelines-no-malloc,readability-inconsistent-declaration-parameter-name)

#endif
