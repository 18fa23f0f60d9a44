// SPDX-License-Identifier: MIT
// The classic interface's state as a process starts, before anything has touched it: a test
// binary of its own, with this one test, so that no other test can have run first.
#include <gtest/gtest.h>

#include "child.h"
#include "evaluate.h"

namespace {

TEST(FreshProcess, ClassicStateStartsAtLevelZeroWithNoStacks) {
    EXPECT_EQ(blevel, 0);
    EXPECT_EQ(numstack, nullptr);
    EXPECT_EQ(opstack, nullptr);
    // A ")" with none open is refused in the very first text.
    outcome result = run_in_child([] {
        numstack = create_stack();
        opstack = create_stack();
        char text[] = ") 1";
        process(text);
    });
    expect_ending(result, "Bracket level out of range: ) \n", "", 1);
}

} // namespace
