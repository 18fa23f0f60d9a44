// SPDX-License-Identifier: MIT
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "llstack.h"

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

TEST_F(Stack, TopOfEmptyStackFailsItsAssertion) {
    EXPECT_EXIT(top_stack(s), testing::KilledBySignal(SIGABRT), empty_top);
}

TEST_F(Stack, PopOfEmptyStackFailsItsAssertion) {
    EXPECT_EXIT(pop_stack(s), testing::KilledBySignal(SIGABRT), empty_pop);
}

TEST_F(Stack, PopOfEmptiedStackFailsItsAssertion) {
    push_stack(s, number(1));
    pop_stack(s);
    EXPECT_EXIT(pop_stack(s), testing::KilledBySignal(SIGABRT), empty_pop);
}

} // namespace
