// SPDX-License-Identifier: MIT
// The classic interface on terms of its own, by each form of the evaluator where a test runs
// `process`: the state it leaves and starts from, the text split in place, its exported steps
// called directly (process_operator, compute_priority, perform_operation), stacks filled by hand,
// a fatal message that cannot be written, and its node storage. Its endings on the tables of cases
// are in cases_test.cpp.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluate.h"
#include "heap.h"
#include "operators.h"
#include "output_check.h"
#include "readings.h"
#include "support.h"

namespace {

// What the classic state holds, emptying both stacks: their elements from the top down, and the
// level.
std::string state_left() {
    std::string left = "numbers:";
    while (is_empty(numstack) == 0) {
        left += " " + std::to_string(pop_stack(numstack).num);
    }
    left += "; operators:";
    while (is_empty(opstack) == 0) {
        const op_entry op = pop_stack(opstack).op;
        left += std::string(" ") + op.symbol + "(" + std::to_string(op.level) + ")";
    }
    return left + "; level " + std::to_string(blevel);
}

TEST(Process, LeavesResultAndEndMarkerOnTheStacks) {
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(process_by_way(way, "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )"), 14);
        EXPECT_EQ(state_left(), "numbers: 14; operators: $(0); level 0");
    }
}

TEST(Process, GluedClosingBracketLeavesLevelRaised) {
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(process_by_way(way, "( 1 + 2) * 3"), 7);
        EXPECT_EQ(blevel, 1);
    }
}

TEST(Process, SplitsTheTextInPlace) {
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        char text[] = "  1  + 22";
        EXPECT_EQ(process_in_place_by(way, text), 23);
        EXPECT_EQ(0, memcmp(text,
                            "  1\0 +\0"
                            "22",
                            sizeof text));
    }
}

// The level a caller left in `blevel` is where the text starts, and priorities rank there as at 0.
TEST(Process, RanksPrioritiesFromTheStartingLevel) {
    const struct { // NOLINT(clang-analyzer-optin.performance.Padding): a table laid out for reading
        int32_t level;
        const char *text;
        int32_t value;
        const char *rule;
    } cases[] = {
        {214748364, "2 * ( 3 + 4 )", 14, "10 * level leaves 32 bits: + inside still ranks above * outside"},
        {INT32_MAX - 1, "2 * ( 3 + 4 )", 14, "the deepest level a ( can still open"},
        // Below level 0 every operator ranks under the end marker, which reduces none of them: the
        // value is the operand on top.
        {-1, "2 * 3", 3, "* at level -1 ranks under the end marker"},
        {-1, "2 + 3", 3, "+ at level -1 ranks under the end marker"},
        {-1, ") ( 2 * 3", 3, "a ) below level 0 lowers it further: the ( after it is back at level -1"},
    };
    for (const classic_way &way : classic_ways()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.text + " from level " + std::to_string(c.level) +
                         ": " + c.rule);
            reset_state();
            blevel = c.level;
            std::string text = c.text;
            int32_t value = 0;
            process_by(way.way, text.data(), &value);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(Process, SecondEvaluationOnTheSameStateMeetsTheOldEndMarker) {
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        outcome result = run_in_child([&] {
            process_by_way(way, "1 + 1");
            char again[] = "2 + 2";
            int32_t value = 0;
            process_by(way.way, again, &value);
        });
        expect_ending(result, "Sir, you have a bug, $ \n", "", 1);
    }
}

// The operations under process, called directly as a caller of the module may.

void push_numbers(std::initializer_list<int32_t> numbers) {
    for (int32_t n : numbers) {
        push_stack(numstack, stack_data{.num = n});
    }
}

// Called directly, as a caller of the module may: the state after "1 + 2 * 3" has been read.
TEST(ProcessOperator, ReducesWhatRanksAtLeastAsHighThenPushes) {
    reset_state();
    push_numbers({1, 2, 3});
    push_stack(opstack, stack_data{.op = {'+', 0}});
    push_stack(opstack, stack_data{.op = {'*', 0}});
    process_operator('-');
    op_entry pushed = pop_stack(opstack).op;
    EXPECT_EQ(pushed.symbol, '-');
    EXPECT_EQ(pushed.level, 0);
    EXPECT_EQ(is_empty(opstack), 1) << "both pending operators rank at least as high as -";
    EXPECT_EQ(pop_stack(numstack).num, 7);
    EXPECT_EQ(is_empty(numstack), 1);
}

TEST(ProcessOperator, PushesOverALowerRankingTop) {
    reset_state();
    push_numbers({4, 5});
    push_stack(opstack, stack_data{.op = {'*', 0}});
    blevel = 1;
    process_operator('+');
    op_entry pushed = pop_stack(opstack).op;
    EXPECT_EQ(pushed.symbol, '+');
    EXPECT_EQ(pushed.level, 1);
    EXPECT_EQ(pop_stack(opstack).op.symbol, '*') << "a bracketed + outranks the * outside";
    EXPECT_EQ(pop_stack(numstack).num, 5);
}

struct priority_case {
    char symbol;
    int32_t level;
    int64_t priority;
};

TEST(ComputePriority, FollowsTheTable) {
    const priority_case cases[] = {
        {'$', 0, -5},
        {'$', 7, -5},
        {'$', -3, -5},
        {'+', 0, 0},
        {'-', 0, 0},
        {'*', 0, 1},
        {'/', 0, 1},
        {'+', 1, 10},
        {'/', 1, 11},
        {'-', 2, 20},
        {'*', 2, 21},
        {'+', -1, -10},
        {'*', INT32_MAX, 21474836471},
        {'-', INT32_MIN, -21474836480},
    };
    for (const priority_case &c : cases) {
        SCOPED_TRACE(std::string(1, c.symbol) + " at level " + std::to_string(c.level));
        EXPECT_EQ(compute_priority(c.symbol, c.level), c.priority);
    }
}

// Called directly, as a caller of the module may: every byte that is not one of the symbols is
// rejected, bytes above 0x7f (negative as char) included.
TEST(ComputePriority, RejectsEveryOtherByte) {
    for (int byte = 0; byte < 256; byte++) {
        const char symbol = static_cast<char>(byte);
        if (symbol == end_marker || operation_of(symbol) != nullptr) {
            continue;
        }
        SCOPED_TRACE(byte);
        outcome result = run_in_child([&] { compute_priority(symbol, 0); });
        expect_ending(result, std::string("You should never have come here, ") + symbol + " \n", "", 1);
        if (HasFailure()) {
            return;
        }
    }
}

struct operation_case {
    int32_t left;
    char symbol;
    int32_t right;
    int32_t result;
};

TEST(PerformOperation, ComputesTheFourOperations) {
    const operation_case cases[] = {
        {2, '+', 3, 5},
        {2, '-', 3, -1},
        {-4, '*', 3, -12},
        {7, '/', 2, 3},
        {-7, '/', 2, -3},
        {INT32_MAX, '+', INT32_MIN, -1},
        {INT32_MIN, '-', INT32_MIN, 0},
        {INT32_MIN, '*', 1, INT32_MIN},
        {INT32_MIN, '/', INT32_MIN, 1},
        {0, '/', -5, 0},
    };
    for (const operation_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + c.symbol + " " + std::to_string(c.right));
        EXPECT_EQ(perform_operation(c.left, c.right, c.symbol), c.result);
    }
}

TEST(PerformOperation, RejectsEverySymbolButTheOperators) {
    for (const char symbol : {'$', unknown_symbol(), '\xff', '\0', ','}) {
        SCOPED_TRACE(static_cast<int>(symbol));
        outcome result = run_in_child([&] { perform_operation(6, 3, symbol); });
        expect_ending(result, std::string("Sir, you have a bug, ") + symbol + " \n", "", 1);
    }
}

// Fatal endings: the level's bounds from a starting level, stacks filled by hand, a message that
// cannot be written.

// The level stays within 0 and the 32-bit maximum.
TEST(Process, BracketLevelOutOfRangeIsFatal) {
    struct {
        int32_t start;
        const char *text;
        const char *message;
    } const cases[] = {
        {INT32_MAX, "( 1", "Bracket level out of range: ( \n"},
        {3, ") ) ) ) 1", "Bracket level out of range: ) \n"},
        {INT32_MIN, ") 1", "Bracket level out of range: ) \n"},
    };
    for (const classic_way &way : classic_ways()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.text + " from level " + std::to_string(c.start));
            outcome result = run_in_child([&] {
                reset_state();
                blevel = c.start;
                std::string text = c.text;
                int32_t value = 0;
                process_by(way.way, text.data(), &value);
            });
            expect_ending(result, c.message, "", 1);
        }
    }
}

// The stack's assertion in `operation`, with nothing on standard output.
void expect_assertion(const outcome &run, const char *operation) {
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, testing::ContainsRegex(assertion_report(operation)));
    EXPECT_EQ(run.status, 128 + SIGABRT);
}

// Stacks filled by hand with more operators than operands: the reduction that lacks an operand
// ends in the stack's assertion, as missing operands in a text do, never in a read through null.
TEST(Process, HandFilledStacksShortOfOperandsEndInTheStackAssertion) {
    const struct {
        const char *name;
        void (*fill)();
        const char *text; // then given to process; null: process_operator('+') instead
    } cases[] = {
        {"a + pushed by hand, then \"1\"",
         [] {
             push_stack(opstack, stack_data{.op = {'+', 0}});
         },
         "1"},
        {"a + pushed by hand, then \"1 - 2\", which reduces it at the -",
         [] {
             push_stack(opstack, stack_data{.op = {'+', 0}});
         },
         "1 - 2"},
        {"one operand and a pending *, then process_operator('+')",
         [] {
             push_numbers({4});
             push_stack(opstack, stack_data{.op = {'*', 0}});
         },
         nullptr},
    };
    for (const classic_way &way : classic_ways()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            expect_assertion(run_in_child([&] {
                                 reset_state();
                                 c.fill();
                                 if (c.text == nullptr) {
                                     process_operator('+');
                                     return;
                                 }
                                 std::string text = c.text;
                                 int32_t value = 0;
                                 process_by(way.way, text.data(), &value);
                             }),
                             "pop_stack");
        }
    }
}

// The message's status is 1 already; the reason it never arrived goes to standard error.
// However standard output is buffered: fully, as for a file, or by lines, as for a terminal,
// where the failed write empties the buffer and only the stream's error flag tells. Each reason
// is named, a sealed memory file's EPERM as much as a full device's ENOSPC.
TEST(Process, FatalMessageThatCannotBeWrittenIsReported) {
    const struct {
        const char *name;
        void (*point_output)();
        int error;
    } targets[] = {
        {"a full device", [] { output_to("/dev/full"); }, ENOSPC},
        {"a sealed memory file", [] { dup2(sealed_memory_file(), STDOUT_FILENO); }, EPERM},
    };
    for (const classic_way &way : classic_ways()) {
        for (const auto &target : targets) {
            for (const int buffering : {_IOFBF, _IOLBF}) {
                SCOPED_TRACE(std::string(way.name) + ", " + target.name +
                             (buffering == _IOLBF ? ", by lines" : ", fully buffered"));
                outcome result = run_in_child([&] {
                    target.point_output();
                    setvbuf(stdout, nullptr, buffering, BUFSIZ);
                    check_output_at_exit("evaluate");
                    process_by_way(way, "1 / 0");
                });
                expect_ending(result, "",
                              std::string("evaluate: write error: ") + strerror(target.error) + "\n", 1);
            }
        }
    }
}

// Memory: storage that follows the deepest the stacks have been.

// Popped nodes are reused by the next push: a long flat text needs no more heap than its few
// pending nodes.
TEST(Process, LongFlatTextLeavesNoNodesBehind) {
    std::string text = "1";
    for (int i = 0; i < 100000; i++) {
        text += " + 1";
    }
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        reset_state();
        size_t before = heap_in_use();
        EXPECT_EQ(process_in_place_by(way, buffer.data()), 100001);
        EXPECT_LT(heap_in_use() - before, 4096U);
    }
}

// Storage follows the deepest the stacks have been: 20,000 levels keep 40,000 elements pending,
// whose nodes (16 bytes each, in blocks that double) take about 1 MiB; evaluating the text again
// needs no more.
TEST(Process, DeepTextReusesItsNodes) {
    const int depth = 20000;
    const std::string text = nested_sum(depth);
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        reset_state();
        const size_t before = heap_in_use();
        EXPECT_EQ(process_by_way(way, text), depth + 1);
        const size_t after_first = heap_in_use();
        EXPECT_LE(after_first, before + (size_t{2} << 20)) << "nodes taken from the heap but never used";
        EXPECT_EQ(process_by_way(way, text), depth + 1);
        EXPECT_LE(heap_in_use(), after_first + 1024);
    }
}

} // namespace
