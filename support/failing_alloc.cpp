// SPDX-License-Identifier: MIT
#include "failing_alloc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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
static constinit std::atomic<size_t> largest{0};
static constinit std::atomic<bool> guarding{false};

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

size_t largest_request() {
    return largest.load();
}

void forget_requests() {
    largest.store(0);
}

void end_blocks_at_guard_pages(bool on) {
    guarding.store(on);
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

// Counts one allocation call of `size` bytes; returns whether it is to fail, after setting errno
// as a failing malloc does.
static bool call_fails(size_t size) {
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    const uint64_t call = calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (call < failing_from.load(std::memory_order_relaxed)) {
        return false;
    }
    errno = ENOMEM;
    return true;
}

// The blocks placed against a guard page, each the end of a mapping of its own. Slots are taken
// and freed only by the one thread that guards; `guarded_live` lets every other call skip them.
struct guarded_block {
    char *block;
    char *mapping;
    size_t mapping_length;
    size_t size;
};
static constinit guarded_block guarded[256]{};
static constinit std::atomic<size_t> guarded_live{0};

// The slot of `block`, not null, if it is a guarded one.
static guarded_block *guarded_slot_of(const void *block) {
    if (guarded_live.load(std::memory_order_relaxed) == 0) {
        return nullptr;
    }
    guarded_block *const slot = std::find_if(std::begin(guarded), std::end(guarded),
                                             [&](const guarded_block &g) { return g.block == block; });
    return slot == std::end(guarded) ? nullptr : slot;
}

// `size` bytes that end where an inaccessible page begins; null with ENOMEM if there is no room.
static void *guarded_alloc(size_t size) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    if (size > SIZE_MAX / 2) {
        errno = ENOMEM;
        return nullptr;
    }
    const size_t data = (size + page - 1) / page * page;
    const size_t length = data + page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void *const mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        errno = ENOMEM;
        return nullptr;
    }
    char *const mapping = static_cast<char *>(mapped);
    guarded_block *const slot = std::find_if(std::begin(guarded), std::end(guarded),
                                             [](const guarded_block &g) { return g.mapping == nullptr; });
    if (slot == std::end(guarded) || mprotect(mapping + data, page, PROT_NONE) != 0) {
        abort(); // more guarded blocks at once than any test needs, or no guard page
    }
    *slot = {mapping + data - size, mapping, length, size};
    guarded_live.fetch_add(1);
    return slot->block;
}

static void guarded_free(guarded_block *slot) {
    munmap(slot->mapping, slot->mapping_length);
    *slot = {};
    guarded_live.fetch_sub(1);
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

// A new block of `size` bytes, from the C library or against a guard page.
static void *new_block(size_t size) {
    return guarding.load(std::memory_order_relaxed) ? guarded_alloc(size) : __libc_malloc(size);
}

static void release(void *block) {
    guarded_block *const slot = guarded_slot_of(block);
    if (slot != nullptr) {
        guarded_free(slot);
    } else {
        __libc_free(block);
    }
}

extern "C" void *malloc(size_t size) noexcept {
    return call_fails(size) ? nullptr : counted(new_block(size));
}

extern "C" void *calloc(size_t count, size_t size) noexcept {
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        total = SIZE_MAX;
    }
    if (call_fails(total)) {
        return nullptr;
    }
    if (!guarding.load(std::memory_order_relaxed)) {
        return counted(__libc_calloc(count, size));
    }
    return counted(total == SIZE_MAX ? nullptr : guarded_alloc(total)); // a fresh mapping holds zeros
}

extern "C" void free(void *block) noexcept {
    if (block != nullptr) {
        blocks.fetch_sub(1, std::memory_order_relaxed);
        release(block);
    }
}

// A failing realloc leaves the block as it was, as the C library's does. To size 0 it only frees
// the block, as glibc's does. A block goes to or from a guard page by a copy.
extern "C" void *realloc(void *block, size_t size) noexcept {
    if (block == nullptr) {
        return malloc(size);
    }
    if (size == 0) {
        free(block);
        return nullptr;
    }
    if (call_fails(size)) {
        return nullptr;
    }
    const guarded_block *const slot = guarded_slot_of(block);
    if (slot == nullptr && !guarding.load(std::memory_order_relaxed)) {
        return __libc_realloc(block, size);
    }
    const size_t held = slot != nullptr ? slot->size : malloc_usable_size(block);
    void *const grown = new_block(size);
    if (grown != nullptr) {
        memcpy(grown, block, std::min(held, size));
        release(block);
    }
    return grown;
}

// NOLINTEND(cppcoreguidelines-no-malloc,readability-inconsistent-declaration-parameter-name)

#endif
