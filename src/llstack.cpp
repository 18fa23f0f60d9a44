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
// cap, and popped nodes go on a free list that pushes take from first. Storage grows to the most
// nodes ever held at once and is kept until the process ends: memory follows the deepest the
// stacks have been, not the number of pushes, and the heap is asked once per block.
static stack_node *free_nodes = nullptr; // popped nodes, linked through `next`
static stack_node *blocks = nullptr;     // the newest block; its first node links to the one before
static stack_node *unused = nullptr;     // the newest block's nodes not handed out yet
static stack_node *unused_end = nullptr;
static size_t block_nodes = 64;
static constexpr size_t max_block_nodes = size_t{1} << 16;

// An exhausted heap ends the process the way the evaluator's own errors do: one line on standard
// output and status 1. Nothing has been changed yet when this is called.
[[noreturn]] static void out_of_memory() {
    fputs("Out of memory \n", stdout);
    exit(1);
}

// Kept out of line, so that push_stack stays small enough to be inlined where it is called.
[[gnu::noinline]] [[gnu::cold]] static void add_block() {
    auto *block = new (std::nothrow) stack_node[block_nodes];
    if (block == nullptr) {
        out_of_memory();
    }
    block[0].next = blocks; // keeps every block reachable from `blocks`
    blocks = block;
    unused = block + 1;
    unused_end = block + block_nodes;
    if (block_nodes < max_block_nodes) {
        block_nodes *= 2;
    }
}

// A node for a push: a popped one if there is one, else the newest block's next, so that a deep
// text's first run touches each node once, as it needs it.
static stack_node *take_node() {
    if (free_nodes != nullptr) {
        stack_node *node = free_nodes;
        free_nodes = node->next;
        return node;
    }
    if (unused == unused_end) [[unlikely]] {
        add_block();
    }
    return unused++;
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
    stack_node *node = take_node();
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
