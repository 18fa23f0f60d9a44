// SPDX-License-Identifier: MIT
// The comparison that the library call's tests and the fuzz target judge its results by: if it
// overlooked a field, a wrong offset or wrong words would pass them all.
#include <gtest/gtest.h>

#include "evaluations.h"

namespace {

TEST(Evaluations, DifferInAnyOneFieldAreNotTheSame) {
    const evaluation base{0, eval_error::division_by_zero, 2, "Division by zero: 6 / 0"};
    EXPECT_TRUE(same_evaluation(base, base));
    const evaluation others[] = {
        {1, eval_error::division_by_zero, 2, "Division by zero: 6 / 0"},
        {0, eval_error::overflow, 2, "Division by zero: 6 / 0"},
        {0, eval_error::division_by_zero, 3, "Division by zero: 6 / 0"},
        {0, eval_error::division_by_zero, 2, "Division by zero: 6 / 1"},
        {0, eval_error::division_by_zero, 2, ""},
    };
    for (const evaluation &other : others) {
        SCOPED_TRACE(describe_evaluation(other));
        EXPECT_FALSE(same_evaluation(base, other));
        EXPECT_FALSE(same_evaluation(other, base));
    }
}

} // namespace
