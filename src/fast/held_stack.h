// SPDX-License-Identifier: MIT
// held_stack: the stack's push and pop for the fast form's loop, which runs many of them in a row.
// The loop copies a stack's top and free list into a `held_stack` local, works on that, and writes
// it back with store_stack. A local whose address never escapes stays in registers, where the
// fields of a handle on the heap would be read again after every store through a pointer that may
// alias them.
#ifndef FAST_HELD_STACK_H
#define FAST_HELD_STACK_H

#include "../llstack.h"
#include "../llstack_storage.h"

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
