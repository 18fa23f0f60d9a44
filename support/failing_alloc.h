// SPDX-License-Identifier: MIT
// failing_alloc: a heap that fails on demand, for tests of what a call does when an allocation
// fails anywhere inside it. A test program that links this library has its malloc, calloc,
// realloc and free replaced by ones that count the calls and pass them on to the C library's
// allocator, and, once told to, make every call from the k-th on fail. libstdc++'s operator new
// allocates through malloc, so a failing new throws std::bad_alloc. The aligned allocations
// (aligned_alloc, posix_memalign, aligned new) are not replaced: the evaluator makes none. It can
// also report the largest block asked for, and place each block against an inaccessible page.
//
// Under a sanitizer, whose allocator takes malloc's place itself, nothing is replaced: the calls
// are neither counted nor failed, and the tests that need them skip (heap.h, heap_is_sanitized).
#ifndef FAILING_ALLOC_H
#define FAILING_ALLOC_H

#include <cstddef>
#include <cstdint>

// Whether the allocation functions are replaced in this build: false under a sanitizer.
bool allocations_fail_on_demand();

// From the k-th allocation call after this one on (k = 1: the very next), every malloc, calloc
// and realloc returns null with errno ENOMEM, and every operator new throws std::bad_alloc.
void fail_allocations_from(uint64_t k);

// Every allocation succeeds again, as the heap allows: the state a program starts in.
void allow_allocations();

// The allocation calls so far (malloc, calloc, and realloc other than to size 0), failed ones too.
uint64_t allocation_calls();

// Blocks handed out and not yet given back: compare two readings around a call to see what it kept.
int64_t live_blocks();

// The largest size asked of malloc, calloc or realloc since the last forget_requests, failed
// asks too: what a call needed at most in one block.
size_t largest_request();
void forget_requests();

// While on, every block that malloc, calloc and realloc hand out ends right before an inaccessible
// page, so that touching one byte beyond what was asked faults, in any build. Such a block starts
// only as aligned as its size makes it: one of bytes may start anywhere, one of 8-byte elements on
// 8 bytes. Blocks handed out while on may be given back or grown after, by free and realloc as
// any other. For one thread at a time.
void end_blocks_at_guard_pages(bool on);

#endif
