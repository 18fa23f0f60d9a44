// SPDX-License-Identifier: MIT
#include "blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

size_t next_block_nodes(size_t nodes) {
    if (nodes >= huge_page_nodes) {
        return std::min(2 * nodes, max_block_nodes);
    }
    if (nodes >= last_heap_block_nodes) {
        return huge_page_nodes;
    }
    return std::min(2 * nodes, last_heap_block_nodes);
}

static bool is_mapped(size_t nodes) {
    return nodes >= huge_page_nodes;
}

// Maps `bytes` (whole huge pages) on a huge page's boundary: a page's worth more is mapped, and
// what lies outside the aligned part is unmapped at once.
static void *map_aligned(size_t bytes) {
    const size_t with_room = bytes + huge_page_bytes;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    void *const mapped = mmap(nullptr, with_room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto start =
        reinterpret_cast<uintptr_t>(mapped); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    const uintptr_t aligned = (start + huge_page_bytes - 1) & ~uintptr_t{huge_page_bytes - 1};
    auto *const block = static_cast<char *>(mapped) + (aligned - start);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    if (aligned < start + huge_page_bytes) {
        munmap(block + bytes, start + huge_page_bytes - aligned);
    }
    // Where the system has no huge pages for it, the block is taken in pages of the usual size.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

// The C allocator, not new, for the heap's blocks: on an exhausted heap it returns null, where even
// nothrow new may need the C++ runtime's exception machinery, which can itself fail first.
stack_node *take_block(size_t nodes) {
    if (is_mapped(nodes)) {
        return static_cast<stack_node *>(map_aligned(nodes * sizeof(stack_node)));
    }
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): a plain null on failure is the point
    return static_cast<stack_node *>(malloc(nodes * sizeof(stack_node)));
}

void give_block(stack_node *block, size_t nodes) {
    if (is_mapped(nodes)) {
        munmap(block, nodes * sizeof(stack_node));
        return;
    }
    free(block); // NOLINT(cppcoreguidelines-no-malloc): taken by malloc in take_block
}
