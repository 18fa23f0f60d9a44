// The preconditions below are assertions in every build type: with NDEBUG they would become
// null-pointer reads. They spell NULL because the assertion report quotes them as written.
#undef NDEBUG
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "llstack.h"

// Node storage, shared by all stacks. Nodes are carved from blocks that double in size up to a
// cap; a new block's nodes and every popped node go on one free list, which pushes take from.
// Storage grows to the most nodes ever held at once and is kept until the process ends: memory
// follows the deepest the stacks have been, not the number of pushes, and the heap is asked
// once per block.
static stack_node *free_nodes = nullptr; // nodes ready for a push, linked through `next`
static stack_node *blocks = nullptr;     // the newest block; its first node links to the one before
static size_t block_nodes = 64;
static constexpr size_t max_block_nodes = size_t{1} << 16;

// An exhausted heap ends the process the way the evaluator's own errors do: one line on standard
// output and status 1. Nothing has been changed yet when this is called.
[[noreturn]] static void out_of_memory() {
    fputs("Out of memory \n", stdout);
    exit(1);
}

// Fills the empty free list from a new block. Kept out of line and apart from push_stack, so that
// push_stack stays small enough to be inlined where it is called.
[[gnu::noinline]] [[gnu::cold]] static void add_block() {
    auto *block = new (std::nothrow) stack_node[block_nodes];
    if (block == nullptr) {
        out_of_memory();
    }
    block[0].next = blocks; // keeps every block reachable from `blocks`
    blocks = block;
    for (size_t i = 1; i + 1 < block_nodes; i++) {
        block[i].next = &block[i + 1];
    }
    block[block_nodes - 1].next = nullptr;
    free_nodes = &block[1];
    if (block_nodes < max_block_nodes) {
        block_nodes *= 2;
    }
}

stack *create_stack() {
    auto *handle = new (std::nothrow) stack;
    if (handle == nullptr) {
        out_of_memory();
    }
    handle->top = nullptr;
    return handle;
}

int is_empty(stack *s) {
    return s->top == nullptr ? 1 : 0;
}

void push_stack(stack *s, stack_data data) {
    if (free_nodes == nullptr) [[unlikely]] {
        add_block();
    }
    stack_node *node = free_nodes;
    free_nodes = node->next;
    node->data = data;
    node->next = s->top;
    s->top = node;
}

stack_data top_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    return s->top->data;
}

stack_data pop_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    stack_node *node = s->top;
    stack_data data = node->data;
    s->top = node->next;
    node->next = free_nodes;
    free_nodes = node;
    return data;
}

void print_stack(stack *s, void (*print)(stack_data)) {
    for (stack_node *node = s->top; node != nullptr; node = node->next) {
        print(node->data);
    }
}
