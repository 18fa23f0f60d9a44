// SPDX-License-Identifier: MIT
#include "heap.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

#if defined(UNDER_ASAN) || defined(__SANITIZE_THREAD__)
#define SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SANITIZED_HEAP 1
#endif
#endif

#ifdef UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

size_t heap_in_use() {
#ifdef UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes(); // the sanitizer's allocator replaces malloc
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd; // large blocks come from mmap and count apart
#endif
}

size_t heap_free() {
#ifdef UNDER_ASAN
    return 0;
#else
    // Every free chunk in the arenas, the top one included.
    return mallinfo2().fordblks;
#endif
}

bool heap_is_sanitized() {
#ifdef SANITIZED_HEAP
    return true;
#else
    return false;
#endif
}

// Present in a coverage build only; elsewhere the weak reference is null.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" [[gnu::weak]] int __llvm_profile_write_file();

bool writes_profile_at_exit() {
    return __llvm_profile_write_file != nullptr;
}

// Field `field` of /proc/self/statm (0: the address space, 1: the resident set), in bytes.
static size_t statm_bytes(int field) {
    char line[128] = {};
    FILE *statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr || fgets(line, sizeof line, statm) == nullptr) {
        abort();
    }
    fclose(statm);
    char *p = line;
    unsigned long pages = 0;
    for (int i = 0; i <= field; i++) {
        pages = strtoul(p, &p, 10);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t address_space_in_use() {
    return statm_bytes(0);
}

size_t resident_in_use() {
    return statm_bytes(1);
}

void limit_heap_to(size_t room) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = address_space_in_use() - heap_free() + room;
    setrlimit(RLIMIT_AS, &limit);
}

// The blocks that use_up_heap took, each holding the one before. A volatile, so that no optimizer
// may find the blocks unused and drop their allocation.
static void *volatile used_up = nullptr;

void give_back_heap() {
    for (void *block = used_up; block != nullptr;) {
        void *const before = *static_cast<void **>(block);
        free(block); // NOLINT(cppcoreguidelines-no-malloc): taken by malloc in use_up_heap
        block = before;
    }
    used_up = nullptr;
}

void use_up_heap() {
    atexit(give_back_heap); // before the heap is gone: registering may need it
    for (size_t size = size_t{1} << 20; size >= sizeof(void *); size = size > 2048 ? size / 2 : size - 8) {
        // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
        for (void *block = malloc(size); block != nullptr; block = malloc(size)) {
            *static_cast<void **>(block) = used_up;
            used_up = block;
        }
    }
}
