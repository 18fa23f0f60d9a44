// SPDX-License-Identifier: MIT
#include <string>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "support.h"

namespace {

const std::string banner = "************ Contents of the stacks *********\n";

std::string dump() {
    return run_in_child([] { print_stacks(); }).out;
}

TEST(PrintStacks, AfterTheProgramsExpression) {
    process_text("1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )");
    EXPECT_EQ(dump(), banner + "Numbers: 14 Operators: $(0) ");
}

TEST(PrintStacks, BothEmpty) {
    reset_state();
    EXPECT_EQ(dump(), banner + "Numbers: Operators: ");
}

TEST(PrintStacks, ListsEachStackFromTheTop) {
    reset_state();
    for (int32_t n : {1, 2, 3}) {
        push_stack(numstack, stack_data{.num = n});
    }
    push_stack(opstack, stack_data{.op = {'+', 0}});
    push_stack(opstack, stack_data{.op = {'*', 1}});
    EXPECT_EQ(dump(), banner + "Numbers: 3 2 1 Operators: *(1) +(0) ");
}

TEST(PrintStacks, NegativeValuesAndLevels) {
    reset_state();
    push_stack(numstack, stack_data{.num = INT32_MIN});
    push_stack(opstack, stack_data{.op = {'-', -2}});
    EXPECT_EQ(dump(), banner + "Numbers: -2147483648 Operators: -(-2) ");
}

} // namespace
