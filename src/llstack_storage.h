// SPDX-License-Identifier: MIT
// llstack_storage: the stack module's node storage, for the library's own stacks. A stack can start
// on first nodes that its caller provides, as a frame of the library call does, so that a short run
// takes no heap; a push can hand an exhausted heap back rather than end the process. Part of the
// library's build, not of its installed headers: the public module is llstack.h.
#ifndef LLSTACK_STORAGE_H
#define LLSTACK_STORAGE_H

#include <cstddef>

#include "llstack.h"

// Sets up `s` as an empty stack with no storage yet, wherever the record lives.
void init_stack(stack *s);

// The nodes that init_stack_on links for a stack's first pushes.
inline constexpr size_t first_chain_nodes = 4;

// Sets up `s` as an empty stack whose first `count` nodes, at least first_chain_nodes, are the
// caller's `nodes`, which outlive every use of `s`; when they are used up, storage comes from the
// heap as for any stack, and release_storage gives back only that. Only the first few are linked
// here: enough for a short run to call nothing for its nodes, and no more for it to pay for.
inline void init_stack_on(stack *s, stack_node *nodes, size_t count) {
    for (size_t i = 0; i + 1 < first_chain_nodes; i++) {
        nodes[i].next = &nodes[i + 1];
    }
    nodes[first_chain_nodes - 1].next = nullptr;
    s->top = nullptr;
    s->free_nodes = nodes;
    s->blocks = nullptr;
    s->unused = nodes + first_chain_nodes;
    s->unused_end = nodes + count;
    s->block_nodes = 2 * count;
}

// Sets up the two stacks of a call's frame, each empty on the caller's first nodes, as init_stack_on
// does: the operands' stack on `num_nodes`, the operators' on `op_nodes`.
template <size_t count>
inline void init_stacks_on(stack *nums, stack_node (&num_nodes)[count], stack *ops,
                           stack_node (&op_nodes)[count]) {
    init_stack_on(nums, num_nodes, count);
    init_stack_on(ops, op_nodes, count);
}

// push_stack, but an exhausted heap returns false and changes nothing, where push_stack ends the
// process.
bool try_push_stack(stack *s, stack_data data);

// Gives back every block of `s`'s storage; the record itself stays the caller's.
void release_storage(stack *s);

// Returns a chain of fresh nodes from `s`'s storage, linked through `next` and ended by null, or
// null when the heap is exhausted. It touches only the block fields of `s`, not `top` or
// `free_nodes`, which a caller may be holding; call it when the free list is empty.
stack_node *fresh_nodes(stack *s);

#endif
