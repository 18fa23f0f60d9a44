// SPDX-License-Identifier: MIT
// blocks: where a stack's node storage comes from, and the sizes of its blocks. A small block is
// taken from the heap; a large one is mapped on its own, aligned to a huge page and marked for
// huge pages where the system offers them (Linux's transparent huge pages), and unmapped when it
// goes. A deep text holds every node it pushes at once, so its nodes are fresh pages in every call
// that gives its storage back: on huge pages that is one page fault per 2 MiB rather than per
// 4 KiB. Internal to the library.
#ifndef BLOCKS_H
#define BLOCKS_H

#include <cstddef>

#include "llstack.h"

// The sizes of a stack's blocks, in nodes: the first holds first_block_nodes, and each next twice
// as many, up to last_heap_block_nodes, all from the heap, small enough for the C library to keep
// their memory for the next call; then a mapped block of huge_page_nodes, and each next twice as
// many again, up to max_block_nodes, after which every block is that size.
inline constexpr size_t first_block_nodes = 32;
inline constexpr size_t last_heap_block_nodes = 4096;
inline constexpr size_t huge_page_bytes = size_t{2} << 20;
inline constexpr size_t huge_page_nodes = huge_page_bytes / sizeof(stack_node);
inline constexpr size_t max_block_nodes = size_t{1} << 21;
static_assert(huge_page_bytes % sizeof(stack_node) == 0, "a mapped block is whole nodes");

// The size of the block after one of `nodes`.
size_t next_block_nodes(size_t nodes);

// A block of `nodes` nodes, or null when neither the heap nor the address space has room.
stack_node *take_block(size_t nodes);

// Gives back a block that take_block handed out for `nodes` nodes.
void give_block(stack_node *block, size_t nodes);

#endif
