// SPDX-License-Identifier: MIT
// The linked-list stack module: empty exactly while it holds nothing, last in and first out, its
// elements whole, print_stack's visits, the assertions of top_stack and pop_stack (in every build
// type: the file is also built against the module compiled with NDEBUG), and its node storage:
// what destroy_stack gives back, the sizes of its blocks and that every node of one is used.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blocks.h"
#include "child.h"
#include "heap.h"
#include "llstack.h"
#include "llstack_storage.h"

namespace {

stack_data number(int32_t n) {
    return stack_data{.num = n};
}

// Gives the stack back, with all its storage.
void release_stack(stack *s) {
    destroy_stack(s);
}

// A fresh stack per test, released afterwards so that a leak check sees only the module's own.
class Stack : public testing::Test {
  protected:
    stack *s = create_stack();
    ~Stack() override {
        release_stack(s);
    }
};

TEST_F(Stack, IsEmptyExactlyWhileItHoldsNothing) {
    EXPECT_EQ(is_empty(s), 1);
    push_stack(s, number(5));
    EXPECT_EQ(is_empty(s), 0);
    EXPECT_EQ(pop_stack(s).num, 5);
    EXPECT_EQ(is_empty(s), 1);
}

TEST_F(Stack, PopsInReverseOrderOfPushes) {
    for (int32_t n : {1, 2, 3}) {
        push_stack(s, number(n));
    }
    EXPECT_EQ(pop_stack(s).num, 3);
    EXPECT_EQ(pop_stack(s).num, 2);
    EXPECT_EQ(pop_stack(s).num, 1);
    EXPECT_EQ(is_empty(s), 1);
}

TEST_F(Stack, TopLeavesTheStackAsItWas) {
    push_stack(s, number(1));
    push_stack(s, number(2));
    EXPECT_EQ(top_stack(s).num, 2);
    EXPECT_EQ(top_stack(s).num, 2);
    EXPECT_EQ(pop_stack(s).num, 2);
    EXPECT_EQ(pop_stack(s).num, 1);
}

TEST_F(Stack, OperatorEntryComesBackWhole) {
    push_stack(s, stack_data{.op = {'*', 2}});
    op_entry seen = top_stack(s).op;
    EXPECT_EQ(seen.symbol, '*');
    EXPECT_EQ(seen.level, 2);
    op_entry popped = pop_stack(s).op;
    EXPECT_EQ(popped.symbol, '*');
    EXPECT_EQ(popped.level, 2);
}

TEST_F(Stack, KeepsExtremeValues) {
    push_stack(s, number(INT32_MIN));
    push_stack(s, stack_data{.op = {'\xff', INT32_MAX}});
    op_entry op = pop_stack(s).op;
    EXPECT_EQ(op.symbol, '\xff');
    EXPECT_EQ(op.level, INT32_MAX);
    EXPECT_EQ(pop_stack(s).num, INT32_MIN);
}

std::vector<int32_t> visited;

void record(stack_data data) {
    visited.push_back(data.num);
}

// What print_stack hands its callback, in order.
std::vector<int32_t> printed(stack *s) {
    visited.clear();
    print_stack(s, record);
    return visited;
}

// Pushes `value`, or when `pop` is set and there is something to pop, pops and checks the value
// against the model.
void step(stack *s, std::vector<int32_t> &model, bool pop, int32_t value) {
    if (pop && !model.empty()) {
        EXPECT_EQ(pop_stack(s).num, model.back());
        model.pop_back();
    } else {
        push_stack(s, number(value));
        model.push_back(value);
    }
    EXPECT_EQ(is_empty(s), model.empty() ? 1 : 0);
}

// Each stack reuses its own popped nodes for its later pushes: two stacks driven at random, their
// pushes and pops interleaved, must behave exactly like two independent vectors.
TEST_F(Stack, InterleavedStacksStayIndependent) {
    stack *other = create_stack();
    std::vector<int32_t> model[2];
    stack *stacks[2] = {s, other};
    uint32_t random = 12345;
    for (int32_t i = 0; i < 20000 && !HasFailure(); i++) {
        random = random * 1103515245 + 12345;
        const int which = static_cast<int>((random >> 16) & 1);
        SCOPED_TRACE(i);
        step(stacks[which], model[which], (random >> 20) % 3 == 0, i);
    }
    for (int which = 0; which < 2; which++) {
        EXPECT_EQ(printed(stacks[which]), std::vector<int32_t>(model[which].rbegin(), model[which].rend()));
    }
    release_stack(other);
}

TEST_F(Stack, PrintVisitsFromTopToBottom) {
    for (int32_t n : {1, 2, 3}) {
        push_stack(s, number(n));
    }
    EXPECT_EQ(printed(s), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(is_empty(s), 0) << "printing must not consume the stack";
}

TEST_F(Stack, PrintOnEmptyStackMakesNoCall) {
    EXPECT_TRUE(printed(s).empty());
}

// The report names the condition, the module and the operation, and the process aborts.
const std::string empty_top = assertion_report("top_stack");
const std::string empty_pop = assertion_report("pop_stack");

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the branches are EXPECT_EXIT's own
void expect_assertion(stack *s, stack_data (*operation)(stack *), const std::string &report) {
    EXPECT_EXIT(operation(s), testing::KilledBySignal(SIGABRT), report);
}

TEST_F(Stack, TopOrPopOfAnEmptyStackFailsItsAssertion) {
    const struct {
        const char *name;
        bool emptied; // by a pop of what was pushed, rather than new
        stack_data (*operation)(stack *);
        const std::string &report;
    } cases[] = {
        {"top of a new stack", false, top_stack, empty_top},
        {"pop of a new stack", false, pop_stack, empty_pop},
        {"pop of a stack emptied by a pop", true, pop_stack, empty_pop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.emptied) {
            push_stack(s, number(1));
            pop_stack(s);
        }
        expect_assertion(s, c.operation, c.report);
    }
}

// Storage: what the stack takes from the heap and the address space, and gives back.

// destroy_stack gives back every block, not only the handle: a stack that held 200,000 elements
// took eight blocks from the heap and two mapped ones, 6 MiB in all.
TEST(StackStorage, DestroyGivesBackEveryBlock) {
    const size_t heap = heap_in_use();
    const size_t address_space = address_space_in_use();
    stack *s = create_stack();
    for (int32_t i = 0; i < 200000; i++) {
        push_stack(s, number(i));
    }
    EXPECT_GT(address_space_in_use(), address_space + (size_t{2} << 20)) << "no block was mapped";
    destroy_stack(s);
    // The allocator keeps a few freed small chunks in caches that it counts as in use, and the
    // heap it grew for the small blocks; a mapped block kept would be 2 MiB at least.
    EXPECT_LE(heap_in_use(), heap + 4096);
    EXPECT_LT(address_space_in_use(), address_space + (size_t{1} << 20));
}

// Takes every node of the block that the next call to fresh_nodes adds, one chain at a time, and
// returns how many it handed out; 0 on an exhausted heap.
size_t hand_out_next_block(stack *storage) {
    size_t nodes = 0;
    do {
        stack_node *chain = fresh_nodes(storage);
        if (chain == nullptr) {
            return 0;
        }
        for (; chain != nullptr; chain = chain->next) {
            nodes++;
        }
    } while (storage->unused != storage->unused_end);
    return nodes;
}

// The block-size policy of blocks.h: the first block holds 32 nodes, each next one twice as many up
// to 4,096, all from the heap; then mapped blocks of a huge page's worth of nodes, doubling up to
// 2^21 nodes, and every block after that as many.
TEST(StackStorage, BlocksGrowFromTheHeapToMappedHugePages) {
    std::vector<size_t> expected;
    for (size_t nodes = 32; nodes <= 4096; nodes *= 2) {
        expected.push_back(nodes);
    }
    for (size_t nodes = (size_t{2} << 20) / sizeof(stack_node); nodes <= size_t{1} << 21; nodes *= 2) {
        expected.push_back(nodes);
    }
    expected.push_back(size_t{1} << 21);
    std::vector<size_t> sizes = {first_block_nodes};
    while (sizes.size() < expected.size()) {
        sizes.push_back(next_block_nodes(sizes.back()));
    }
    EXPECT_EQ(sizes, expected);
}

// Every node of a block but its first, which links the blocks, is handed out, the heap's blocks
// and the first mapped one, which starts on a huge page's boundary; storage given back starts again
// from the first size.
TEST(StackStorage, EveryNodeOfABlockButItsFirstIsHandedOut) {
    stack storage{};
    init_stack(&storage);
    for (size_t nodes = first_block_nodes; nodes <= huge_page_nodes; nodes = next_block_nodes(nodes)) {
        SCOPED_TRACE(nodes);
        EXPECT_EQ(hand_out_next_block(&storage) + 1, nodes);
        EXPECT_EQ(static_cast<size_t>(storage.unused_end - storage.blocks), nodes);
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a block's address, as a number
    EXPECT_EQ(reinterpret_cast<uintptr_t>(storage.blocks) % huge_page_bytes, 0U)
        << "the mapped block is not on a huge page's boundary";
    release_storage(&storage);
    EXPECT_EQ(storage.blocks, nullptr);
    EXPECT_EQ(storage.block_nodes, first_block_nodes);
}

} // namespace
