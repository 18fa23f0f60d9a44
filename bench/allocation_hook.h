// SPDX-License-Identifier: MIT
// A count of the calls to malloc in this process, from a malloc of its own that passes each call
// on to the C library's. It counts malloc only: operator new goes through it in libstdc++.
#ifndef ALLOCATION_HOOK_H
#define ALLOCATION_HOOK_H

#include <cstddef>

size_t malloc_calls();

#endif
