// SPDX-License-Identifier: MIT
// llstack_inline: the stack's operations for a caller that runs many of them in a row, the
// evaluator's loop. The caller copies a stack's top and free list into a `held_stack` local,
// works on that, and writes it back with store_stack. A local whose address never escapes stays
// in registers, where the fields of a handle on the heap would be read again after every store
// through a pointer that may alias them. Part of the library's build, not of its installed
// headers: the public module is llstack.h.
#ifndef LLSTACK_INLINE_H
#define LLSTACK_INLINE_H

#include "llstack.h"

// The loop's steps are inlined into it when the compiler optimizes, whatever it would choose.
// Without optimization they are called: each then keeps its locals in a frame of its own, where
// inlined they would all have slots of their own in the loop's frame, too many for a small stack.
#if defined(__OPTIMIZE__)
#define EVALUATE_INLINE [[gnu::always_inline]] inline // NOLINT(cppcoreguidelines-macro-usage)
#else
#define EVALUATE_INLINE inline // NOLINT(cppcoreguidelines-macro-usage)
#endif

// The two fields of a stack that its pushes and pops change.
struct held_stack {
    stack_node *top;
    stack_node *free_nodes;
};

// Sets up `s` as an empty stack with no storage yet, wherever the record lives.
void init_stack(stack *s);

// The nodes that init_stack_on links for a stack's first pushes.
constexpr size_t first_chain_nodes = 4;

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

// Gives back every block of `s`'s storage; the record itself stays the caller's.
void release_storage(stack *s);

// Returns a chain of fresh nodes from `s`'s storage, linked through `next` and ended by null, or
// null when the heap is exhausted. It touches only the block fields of `s`, not `top` or
// `free_nodes`, which a caller may be holding; call it when the free list is empty.
stack_node *fresh_nodes(stack *s);

inline held_stack hold_stack(const stack *s) {
    return {s->top, s->free_nodes};
}

inline void store_stack(stack *s, held_stack held) {
    s->top = held.top;
    s->free_nodes = held.free_nodes;
}

// Pushes a copy of `data` on the stack held from `home`. On an exhausted heap returns false and
// changes nothing.
EVALUATE_INLINE bool push_held(stack *home, held_stack &held, stack_data data) {
    stack_node *node = held.free_nodes;
    if (node == nullptr) [[unlikely]] {
        node = fresh_nodes(home);
        if (node == nullptr) {
            return false;
        }
    }
    held.free_nodes = node->next;
    node->data = data;
    node->next = held.top;
    held.top = node;
    return true;
}

// Unlinks the top node onto the free list and returns its element. The stack must not be empty.
EVALUATE_INLINE stack_data pop_held(held_stack &held) {
    stack_node *node = held.top;
    // The static analyzer, following the evaluator's loop inlined into a caller's frame, loses the
    // order that marks an empty operator stack across the call that may fetch fresh nodes, and
    // then pops stacks that it takes for empty, which no caller does.
    held.top = node->next; // NOLINT(clang-analyzer-core.NullDereference)
    node->next = held.free_nodes;
    held.free_nodes = node;
    return node->data;
}

// Overwrites the top element: a pop and a push in one store. The stack must not be empty.
EVALUATE_INLINE void replace_top_held(const held_stack &held, stack_data data) {
    held.top->data = data;
}

#endif
