// SPDX-License-Identifier: MIT
// The stack dump, print_stacks: its banner, then both stacks of the classic interface, top first,
// each element as it is stored, on the line after it and with no line end.
#include <string>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "support.h"

namespace {

// Checks what print_stacks writes to standard output: each row fills the shared global stacks,
// then a child process prints them and its captured output must equal the banner plus the row's
// dump.
const std::string banner = "************ Contents of the stacks *********\n";

// Both stacks from the top, each element as it is stored: numbers, then symbols with their levels.
TEST(PrintStacks, ListsEachStackFromTheTop) {
    // An evaluated text leaves its result and the end marker on the stacks, hence 14 and $(0) in
    // the first row.
    const struct {
        const char *name;
        void (*fill)();
        const char *dump;
    } cases[] = {
        {"after the program's expression", [] { process_text("1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )"); },
         "Numbers: 14 Operators: $(0) "},
        {"both empty", [] { reset_state(); }, "Numbers: Operators: "},
        {"filled by hand",
         [] {
             // Clears what the previous row left, which would otherwise be listed below these
             // elements.
             reset_state();
             // Pushed last, 3 is on top and so is listed first.
             for (int32_t n : {1, 2, 3}) {
                 push_stack(numstack, stack_data{.num = n});
             }
             push_stack(opstack, stack_data{.op = {'+', 0}});
             push_stack(opstack, stack_data{.op = {'*', 1}});
         },
         "Numbers: 3 2 1 Operators: *(1) +(0) "},
        {"negative values and levels",
         [] {
             reset_state();
             push_stack(numstack, stack_data{.num = INT32_MIN});
             push_stack(opstack, stack_data{.op = {'-', -2}});
         },
         "Numbers: -2147483648 Operators: -(-2) "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled before the child starts, which prints its own copy of the stacks.
        c.fill();
        EXPECT_EQ(run_in_child([] { print_stacks(); }).out, banner + c.dump);
    }
}

} // namespace
