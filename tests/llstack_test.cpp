#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "llstack.h"
#include "support.h"

namespace {

stack_data number(int32_t n) {
    return stack_data{.num = n};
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

TEST_F(Stack, PrintVisitsFromTopToBottom) {
    for (int32_t n : {1, 2, 3}) {
        push_stack(s, number(n));
    }
    visited.clear();
    print_stack(s, record);
    EXPECT_EQ(visited, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(is_empty(s), 0) << "printing must not consume the stack";
}

TEST_F(Stack, PrintOnEmptyStackMakesNoCall) {
    visited.clear();
    print_stack(s, record);
    EXPECT_TRUE(visited.empty());
}

// The report names the condition, the module and the operation, and the process aborts.
const char *const empty_top = "llstack\\.cpp:[0-9]+: .*top_stack.*Assertion `s->top != NULL' failed";
const char *const empty_pop = "llstack\\.cpp:[0-9]+: .*pop_stack.*Assertion `s->top != NULL' failed";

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
