// SPDX-License-Identifier: MIT
// How much memory a process holds, measured the same way by the tests and the memory benchmark.
#ifndef HEAP_H
#define HEAP_H

#include <cstddef>

// Bytes of heap in use now, as the allocator in this build counts them: with glibc's malloc, the
// bytes in its arenas plus its separately mmapped large blocks; under AddressSanitizer, what its
// own allocator has handed out.
size_t heap_in_use();

// Bytes that the allocator holds free inside the address space the process has already: a later
// allocation may take them without asking the system for more. 0 under AddressSanitizer, whose
// allocator keeps its own reserve.
size_t heap_free();

// The process's whole address space and its resident part, in bytes, from /proc/self/statm.
size_t address_space_in_use();
size_t resident_in_use();

// Whether a sanitizer's allocator (AddressSanitizer's or ThreadSanitizer's) serves this build. It
// reserves its shadow memory up front and reports an exhausted heap itself, so address-space
// limits mean nothing under it.
bool heap_is_sanitized();

// Lowers the limit on the process's address space to what it holds now, less the heap that the
// allocator holds free (which is address space already, and would otherwise be more room), plus
// `room` bytes. Only in a process that has started no threads: the allocator would take the space
// it reserves for them.
void limit_heap_to(size_t room);

// Uses the heap up: every block malloc will give, in ever smaller pieces, then in every small size,
// since the allocator keeps freed chunks of each small size apart; the next allocation fails. Only
// under a limit on the address space (limit_heap_to), or it takes the machine's memory. The blocks
// are given back at exit, after whatever the test wanted to see, so that what runs at exit (a
// coverage runtime writing its profile) finds heap again.
void use_up_heap();

// Gives back what use_up_heap took, before the exit, for what runs after the test's own work and
// needs the heap.
void give_back_heap();

// Whether this is a coverage build, whose runtime writes its profile at exit, and complains on
// standard error when the heap has nothing left for it.
bool writes_profile_at_exit();

#endif
