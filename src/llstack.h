// SPDX-License-Identifier: MIT
// llstack: an unbounded last-in, first-out stack of 8-byte elements, kept as a singly linked
// list of nodes behind a small handle. The module never looks inside an element: one stack
// type serves operands and operators alike, and only the caller knows which member is valid.
// Each stack owns its node storage, so distinct stacks may be used from distinct threads; one
// stack used from two threads at once is the caller's fault.
#ifndef LLSTACK_H
#define LLSTACK_H

#include <cstddef>
#include <cstdint>

#include "evaluate_export.h"

// An operator waiting for its right-hand side, with the bracket level it was read at.
struct op_entry {
    char symbol;
    int32_t level;
};

// The element, copied whole on every push, top and pop. When only `num` is set, the last four
// bytes are left undefined.
union stack_data {
    int32_t num;
    op_entry op;
};
static_assert(sizeof(stack_data) == 8, "an element is one 8-byte value");

struct stack_node {
    stack_data data;
    stack_node *next; // the node below; null for the bottom node
};

// Invariant: the stack is empty exactly when `top` is null; following `next` from `top` visits
// the elements from the newest to the oldest and ends at null.
// The other fields are the stack's own node storage: nodes are carved from blocks that grow with
// the stack, and popped nodes wait on `free_nodes` for the next push. Storage grows to the most
// elements held at once and is given back by destroy_stack.
struct stack {
    stack_node *top;
    stack_node *free_nodes; // nodes ready for a push, linked through `next`
    stack_node *blocks;     // the newest block; its first node links to the block before
    stack_node *unused;     // the newest block's nodes not handed out yet
    stack_node *unused_end;
    size_t block_nodes; // the size of the next block
};

// Returns a new empty stack, owned by the caller until destroy_stack. Here and in push_stack, an
// exhausted heap ends the process with "Out of memory \n" on standard output and status 1,
// leaving every stack as it was.
EVALUATE_API stack *create_stack();

// Returns 1 if `s` holds no element, else 0.
EVALUATE_API int is_empty(stack *s);

// Puts a copy of `data` on top of `s`, in a node of its own.
EVALUATE_API void push_stack(stack *s, stack_data data);

// Returns a copy of the top element and leaves `s` as it was. `s` must not be empty.
EVALUATE_API stack_data top_stack(stack *s);

// Unlinks the top node and returns a copy of its element. `s` must not be empty. The node is
// kept for the next push on `s`.
EVALUATE_API stack_data pop_stack(stack *s);

// Calls `print` once per element, from the top down to the bottom; prints nothing itself.
EVALUATE_API void print_stack(stack *s, void (*print)(stack_data));

// Gives back `s` and all its storage, elements included. `s` must not be used afterwards.
EVALUATE_API void destroy_stack(stack *s);

#endif
