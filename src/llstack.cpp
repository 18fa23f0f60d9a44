// SPDX-License-Identifier: MIT
// The preconditions below are assertions in every build type: with NDEBUG they would become
// null-pointer reads. They spell NULL because the assertion report quotes them as written.
#undef NDEBUG
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "blocks.h"
#include "llstack.h"
#include "llstack_storage.h"

// Fresh nodes are linked into a chain this many at a time, so that a deep text's first run
// touches each node shortly before it needs it.
static constexpr size_t chain_nodes = 64;

// An exhausted heap ends the process the way the evaluator's own errors do: one line on standard
// output and status 1. Nothing has been changed yet when this is called.
[[noreturn]] static void out_of_memory() {
    fputs("Out of memory \n", stdout);
    exit(1);
}

void init_stack(stack *s) {
    s->top = nullptr;
    s->free_nodes = nullptr;
    s->blocks = nullptr;
    s->unused = nullptr;
    s->unused_end = nullptr;
    s->block_nodes = first_block_nodes;
}

// A block's first node is its header: `next` keeps every block reachable from `blocks`, and the
// element holds the block's size, which giving it back needs. Out of line: a block is rare, and
// fresh_nodes, which hands out the nodes of every chain, keeps its registers for that.
[[gnu::noinline]] static bool add_block(stack *s) {
    stack_node *const block = take_block(s->block_nodes);
    if (block == nullptr) {
        return false;
    }
    block[0].next = s->blocks;
    block[0].data.num = static_cast<int32_t>(s->block_nodes);
    s->blocks = block;
    s->unused = block + 1;
    s->unused_end = block + s->block_nodes;
    s->block_nodes = next_block_nodes(s->block_nodes);
    return true;
}
static_assert(max_block_nodes <= INT32_MAX, "a block's size fits its header");

// Links the nodes from `first` up to `end` in order, the last to null. Four at a time: a deep text
// links every node it holds once, and a loop of one link a step spends more on its steps than on
// the links.
static void link_chain(stack_node *first, const stack_node *end) {
    stack_node *node = first;
    for (; end - node > 4; node += 4) {
        node[0].next = node + 1;
        node[1].next = node + 2;
        node[2].next = node + 3;
        node[3].next = node + 4;
    }
    for (; end - node > 1; node++) {
        node->next = node + 1;
    }
    node->next = nullptr;
}

stack_node *fresh_nodes(stack *s) {
    if (s->unused == s->unused_end && !add_block(s)) {
        return nullptr;
    }
    stack_node *const chain = s->unused;
    const auto left = static_cast<size_t>(s->unused_end - chain);
    stack_node *const end = chain + std::min(left, chain_nodes);
    link_chain(chain, end);
    s->unused = end;
    return chain;
}

void release_storage(stack *s) {
    stack_node *block = s->blocks;
    while (block != nullptr) {
        stack_node *before = block[0].next;
        give_block(block, static_cast<size_t>(block[0].data.num));
        block = before;
    }
    init_stack(s);
}

stack *create_stack() {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): as in add_block
    auto *s = static_cast<stack *>(malloc(sizeof(stack)));
    if (s == nullptr) {
        out_of_memory();
    }
    init_stack(s);
    return s;
}

int is_empty(stack *s) {
    return s->top == nullptr ? 1 : 0;
}

bool try_push_stack(stack *s, stack_data data) {
    stack_node *node = s->free_nodes;
    if (node == nullptr) {
        node = fresh_nodes(s);
        if (node == nullptr) {
            return false;
        }
    }
    s->free_nodes = node->next;
    node->data = data;
    node->next = s->top;
    s->top = node;
    return true;
}

void push_stack(stack *s, stack_data data) {
    if (!try_push_stack(s, data)) {
        out_of_memory();
    }
}

stack_data top_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    return s->top->data;
}

stack_data pop_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    stack_node *node = s->top;
    s->top = node->next;
    node->next = s->free_nodes; // kept for the next push
    s->free_nodes = node;
    return node->data;
}

void print_stack(stack *s, void (*print)(stack_data)) {
    for (stack_node *node = s->top; node != nullptr; node = node->next) {
        print(node->data);
    }
}

void destroy_stack(stack *s) {
    release_storage(s);
    free(s); // NOLINT(cppcoreguidelines-no-malloc): allocated by malloc in create_stack
}
