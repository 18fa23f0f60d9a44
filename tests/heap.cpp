#include "heap.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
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

bool heap_is_sanitized() {
#ifdef UNDER_ASAN
    return true;
#else
    return false;
#endif
}
