// SPDX-License-Identifier: MIT
// A host program linked to the shared library that defines, for its own use, two functions of
// the library's names: print_operand and pop_stack. Its own calls reach its own definitions, and
// so would the library's, were they left to the dynamic linker; the library's calls stay inside
// it, so its dump, its results and its assertion are unchanged. The three globals are the
// opposite: one with the host's, which the classic interface needs. Built twice: as the
// toolchain builds an executable, and position-dependent, which holds a copy of each global it
// names (a copy relocation) that the library must use.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <evaluate/evaluate.h>

#include "child.h"

// The host's own definitions. pop_stack ends the process with words of its own, so that a call
// from the library that reaches it shows, and cannot loop in the library's error path.
void print_operand(stack_data data) {
    printf("host operand %d, ", data.num);
}

stack_data pop_stack(stack * /*s*/) {
    fputs("the host's pop_stack\n", stderr);
    _exit(3);
}

namespace {

const std::string banner = "************ Contents of the stacks *********\n";

// Both stacks created anew and empty, and blevel at 0, as process needs them. The host names the
// globals itself, as the program does: the library must see what it stores.
void fresh_stacks() {
    numstack = create_stack();
    opstack = create_stack();
    blevel = 0;
}

// What the dynamic linker finds for `name` from the host: the definition that would be bound to
// any reference to it that is left to the dynamic linker.
void *bound(const char *name) {
    return dlsym(RTLD_DEFAULT, name);
}

// The file, the host's or the library's, that holds `address`.
std::string file_holding(const void *address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fname : "no file";
}

// The ground the other tests stand on: the dynamic linker finds the host's print_operand and
// pop_stack, in the host's file, not the library's, and the host's own calls reach them.
TEST(Interposition, TheHostsDefinitionsAreTheOnesTheDynamicLinkerFinds) {
    const std::string host = file_holding(&banner);
    ASSERT_NE(host, file_holding(bound("_Z12create_stackv")));
    EXPECT_EQ(file_holding(bound("_Z13print_operand10stack_data")), host);
    EXPECT_EQ(file_holding(bound("_Z9pop_stackP5stack")), host);
    EXPECT_EQ(bound("numstack"), static_cast<void *>(&numstack));
    EXPECT_EQ(run_in_child([] { print_operand(stack_data{.num = 7}); }).out, "host operand 7, ");
    expect_ending(run_in_child([] { pop_stack(nullptr); }), "", "the host's pop_stack\n", 3);
}

// The library's dump prints with its own print_operand, and its results are its own. Each case
// runs in a child, from fresh stacks: a library that stored elsewhere than in the host's globals
// would end it by a signal there.
TEST(Interposition, TheLibraryDumpsWithItsOwnPrinters) {
    const struct {
        const char *name;
        void (*fill)();
        std::string out;
    } cases[] = {
        {"after the program's expression",
         [] {
             char text[] = "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )";
             printf("The result is %d\n", process(text));
         },
         "The result is 14\n" + banner + "Numbers: 14 Operators: $(0) "},
        {"filled by hand",
         [] {
             for (int32_t n : {1, 2, 3}) {
                 push_stack(numstack, stack_data{.num = n});
             }
             push_stack(opstack, stack_data{.op = {'+', 0}});
             push_stack(opstack, stack_data{.op = {'*', 1}});
         },
         banner + "Numbers: 3 2 1 Operators: *(1) +(0) "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_ending(run_in_child([&] {
                          fresh_stacks();
                          c.fill();
                          print_stacks();
                      }),
                      c.out, "", 0);
    }
}

// What the library stores, the host reads: a bracket left open leaves blevel at the level reached,
// and the result on the operand stack.
TEST(Interposition, TheLibraryStoresInTheHostsGlobals) {
    const outcome run = run_in_child([] {
        fresh_stacks();
        char text[] = "( ( 1 + 2 ) * 3";
        const int32_t value = process(text);
        printf("%d, blevel %d, on the stack %d", value, blevel, top_stack(numstack).num);
    });
    expect_ending(run, "9, blevel 1, on the stack 9", "", 0);
}

// An operator without its operands ends in the library's own pop_stack and its assertion.
TEST(Interposition, MissingOperandsEndInTheLibrarysAssertion) {
    const outcome run = run_in_child([] {
        fresh_stacks();
        char text[] = "1 +";
        process(text);
    });
    EXPECT_EQ(run.status, 128 + SIGABRT) << run.err;
    EXPECT_THAT(run.err, testing::ContainsRegex(assertion_report("pop_stack")));
}

} // namespace
