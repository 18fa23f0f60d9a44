// SPDX-License-Identifier: MIT
// What a program finds when its main starts, started as the program tests start the evaluator:
// what descriptor 1 names, and how much heap the allocator holds already. Code that runs before
// main, such as an LD_PRELOAD library's start-up, can take both: a file it opens gets the lowest
// free descriptor, and its first allocation grows the heap. The report goes to standard error,
// since standard output may be closed. Like the program, it needs the C library alone: the C++
// runtime's own start-up would allocate before main.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

int main() {
    char target[4096] = {};
    if (readlink("/proc/self/fd/1", target, sizeof target - 1) < 0) {
        fputs("descriptor 1: closed\n", stderr);
    } else {
        fprintf(stderr, "descriptor 1: %s\n", target);
    }
    const struct mallinfo2 heap = mallinfo2();
    fprintf(stderr, "heap: %zu\n", heap.arena + heap.hblkhd);
}
