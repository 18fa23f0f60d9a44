// SPDX-License-Identifier: MIT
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
#include "output_check.h"
#include "readings.h"
#include "support.h"

namespace {

using e = eval_error;

// Values: what process gives, and the state it leaves.

struct value_case {
    std::string text;
    int32_t value;
    const char *rule;
};

// `text` inside `depth` pairs of brackets.
std::string bracketed(const std::string &text, int depth) {
    std::string opening;
    std::string closing;
    for (int i = 0; i < depth; i++) {
        opening += "( ";
        closing += " )";
    }
    return opening + text + closing;
}

const value_case value_cases[] = {
    {"1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", 14, "the program's own expression"},
    {"7 - 2 - 1", 4, "- associates to the left"},
    {"16 / 4 / 2", 2, "/ associates to the left"},
    {"10 - 4 + 3", 9, "+ and - share a priority, left to right"},
    {"2 * 3 / 4", 1, "* and / share a priority, left to right"},
    {"2 + 3 * 4", 14, "* binds tighter than +"},
    {"2 * 3 + 4", 10, "* binds tighter than +, on the left"},
    {"100 - 10 * 3 / 4", 93, "a product chain inside a difference"},
    {"( 1 + 2 ) * ( 3 + 4 )", 21, "brackets beat priority"},
    {"2 * ( 3 + ( 4 - 1 ) * 2 )", 18, "nested brackets"},
    {"2 * ( 3 + 4 ) * 5", 70, "a bracket in the middle of a chain"},
    {"( ( 1 + 2 ) * ( 3 + 4 ) ) * 2", 42, "brackets around brackets"},
    {"( ( ( 7 ) ) )", 7, "brackets around a lone operand"},
    {"7 / 2", 3, "the quotient is truncated"},
    {"-7 / 2", -3, "truncated toward zero, negative left operand"},
    {"7 / -2", -3, "truncated toward zero, negative right operand"},
    {"-7 / -2", 3, "truncated toward zero, both negative"},
    {"-7 - -3", -4, "operand tokens that begin with - are negative"},
    {"+5 * 2", 10, "an operand may carry a +"},
    {"8", 8, "a lone operand"},
    {"12abc + 3", 15, "an operand is read up to its first non-digit"},
    {"007 + 1", 8, "leading zeros"},
    {"\t5 + \n\v\f\r1", 6, "white space other than the space is skipped before an operand"},
    {"\t( + 1", 1, "a token that begins with white space is never a bracket"},
    {"- + 3", 3, "a sign without digits reads as 0"},
    {"\016"
     "5 + 1",
     1, "a byte just past the white space is none: the operand reads as 0"},
    {"5: + 1", 6, "the character after 9 is no digit"},
    {":+5 * 1", 0, "a character just above the digits is no digit, so the operand reads as 0"},
    {"  1   +  2  ", 3, "leading, repeated and trailing spaces"},
    {"1 +x 2", 3, "an operator is read by its first character"},
    {"( 1 + 2) * 3", 7, "a bracket glued to an operand is lost"},
    {"( ( 1 + 2 ) * 3", 9, "an unclosed ( still evaluates: the end marker flushes every level"},
    {"((( 1 + 2 ) * 3", 9, "a bracket token counts once, whatever follows its first character"},
    {bracketed("2 + 3 * 4", 100), 14, "priorities hold inside 100 levels"},
    {"2147483647", INT32_MAX, "the largest operand"},
    {"-2147483648", INT32_MIN, "the smallest operand"},
    {"2147483646 + 1", INT32_MAX, "a sum that just fits"},
    {"-2147483647 - 1", INT32_MIN, "a difference that just fits"},
    {"-65536 * 32768", INT32_MIN, "a product that just fits"},
    {"-2147483648 / 1", INT32_MIN, "the smallest value divided by one"},
    {"-2147483648 / 2", -1073741824, "the smallest value halved"},
};

// Both entries, and each way the library call reads a text, on every row.
TEST(Process, EvaluatesWellFormedText) {
    for (const value_case &c : value_cases) {
        SCOPED_TRACE(c.text + ": " + c.rule);
        EXPECT_EQ(process_text(c.text), c.value);
        expect_every_reading(c.text, {c.value, eval_error::none, 0, ""});
    }
}

TEST(Process, LeavesResultAndEndMarkerOnTheStacks) {
    EXPECT_EQ(process_text("1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )"), 14);
    EXPECT_EQ(pop_stack(numstack).num, 14);
    EXPECT_EQ(is_empty(numstack), 1);
    op_entry marker = pop_stack(opstack).op;
    EXPECT_EQ(marker.symbol, '$');
    EXPECT_EQ(marker.level, 0);
    EXPECT_EQ(is_empty(opstack), 1);
    EXPECT_EQ(blevel, 0);
}

TEST(Process, GluedClosingBracketLeavesLevelRaised) {
    EXPECT_EQ(process_text("( 1 + 2) * 3"), 7);
    EXPECT_EQ(blevel, 1);
}

TEST(Process, SplitsTheTextInPlace) {
    reset_state();
    char text[] = "  1  + 22";
    EXPECT_EQ(process(text), 23);
    EXPECT_EQ(0, memcmp(text,
                        "  1\0 +\0"
                        "22",
                        sizeof text));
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from level " + std::to_string(c.level) + ": " + c.rule);
        reset_state();
        blevel = c.level;
        std::string text = c.text;
        EXPECT_EQ(process(text.data()), c.value);
    }
}

TEST(Process, SecondEvaluationOnTheSameStateMeetsTheOldEndMarker) {
    outcome result = run_in_child([] {
        process_text("1 + 1");
        char again[] = "2 + 2";
        process(again);
    });
    expect_ending(result, "Sir, you have a bug, $ \n", "", 1);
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
        // ORDER OPERATORS: the end marker, then the operators.
        if (std::string_view("$+-*/").find(symbol) != std::string_view::npos) {
            // end ORDER OPERATORS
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

// Fatal endings: the messages, the level's bounds, missing operands, a message that cannot be
// written.

// The library call hands back the error, whichever way it reads the text: its kind, its words (the
// message without the line's end) and the place of the token they are about.
void expect_handed_back(std::string_view text, eval_error error, const std::string &words, size_t offset) {
    expect_every_reading(text, {0, error, offset, words});
}

// A text that ends the classic interface with a message; the library call hands back the same
// words with a kind and the place of the token they are about.
struct fatal_case {
    std::string text;
    std::string message;
    eval_error error;
    size_t offset;
};

// Every fatal message goes to standard output, nothing to standard error, and the status is 1.
TEST(Process, EndsWithMessageAndStatusOne) {
    const fatal_case cases[] = {
        {"1 % 2", "You should never have come here, % \n", e::unknown_operator, 2},
        {"2 * (3 + 4)", "You should never have come here, 4 \n", e::unknown_operator, 9},
        {std::string("1 + 2 ") + unknown_symbol() + " 3",
         std::string("You should never have come here, ") + unknown_symbol() + " \n", e::unknown_operator, 6},
        // The incoming symbol is named first.
        {std::string("1 ") + unknown_symbol() + " 2 " + unknown_symbol(1) + " 3",
         std::string("You should never have come here, ") + unknown_symbol(1) + " \n", e::unknown_operator,
         6},
        {"1 $ 2", "Sir, you have a bug, $ \n", e::unknown_operator, 2},
        {"1 / 0", "Division by zero: 1 / 0 \n", e::division_by_zero, 2},
        {"5 / ( 3 - 3 )", "Division by zero: 5 / 0 \n", e::division_by_zero, 2},
        {"0 / 0", "Division by zero: 0 / 0 \n", e::division_by_zero, 2},
        {"2147483647 + 1", "Overflow: 2147483647 + 1 \n", e::overflow, 11},
        {"-2147483648 - 1", "Overflow: -2147483648 - 1 \n", e::overflow, 12},
        {"-2147483647 - 1 - 1", "Overflow: -2147483648 - 1 \n", e::overflow, 16}, // an intermediate result
        {"65536 * 32768", "Overflow: 65536 * 32768 \n", e::overflow, 6},
        {"-2147483648 * -1", "Overflow: -2147483648 * -1 \n", e::overflow, 12},
        {"-2147483648 / -1", "Overflow: -2147483648 / -1 \n", e::overflow, 12},
        {"2147483648", "Operand out of range: 2147483648 \n", e::operand_out_of_range, 0},
        {"-2147483649 + 1", "Operand out of range: -2147483649 \n", e::operand_out_of_range, 0},
        {"1 + 99999999999999999999999abc", "Operand out of range: 99999999999999999999999abc \n",
         e::operand_out_of_range, 4},
        // A ")" with no "(" open would leave operators that the end marker never reduces.
        {"1 + 2 ) * 3", "Bracket level out of range: ) \n", e::bracket_out_of_range, 6},
        {") 1 / 0", "Bracket level out of range: ) \n", e::bracket_out_of_range, 0},
        {") 2147483647 + 1", "Bracket level out of range: ) \n", e::bracket_out_of_range, 0},
        {") 1 +", "Bracket level out of range: ) \n", e::bracket_out_of_range, 0},
        {"( 1 ) ) + 2", "Bracket level out of range: ) \n", e::bracket_out_of_range, 6},
        // Before the $ is ever reduced.
        {"2 $ )", "Bracket level out of range: ) \n", e::bracket_out_of_range, 4},
    };
    for (const fatal_case &c : cases) {
        SCOPED_TRACE(c.text);
        expect_ending(process_in_child(c.text), c.message, "", 1);
        const std::string message = c.message;
        expect_handed_back(c.text, c.error, message.substr(0, message.size() - 2), c.offset);
    }
}

// The level stays within 0 and the 32-bit maximum.
TEST(Process, BracketLevelOutOfRangeIsFatal) {
    struct {
        int32_t start;
        const char *text;
        const char *message;
    } const cases[] = {
        {INT32_MAX, "( 1", "Bracket level out of range: ( \n"},
        {3, ") ) ) ) 1", "Bracket level out of range: ) \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        outcome result = run_in_child([&] {
            reset_state();
            blevel = c.start;
            std::string text = c.text;
            process(text.data());
        });
        expect_ending(result, c.message, "", 1);
    }
}

// Text with too few operands breaks the stack's precondition.
TEST(Process, MissingOperandsEndInTheStackAssertion) {
    const struct {
        const char *text;
        const char *operation;
        size_t offset; // that the library call hands back: the operator, or the text's length
    } cases[] = {
        {"", "top_stack", 0},    {"    ", "top_stack", 4},    {"( )", "top_stack", 3},
        {"1 +", "pop_stack", 2}, {"1 + 2 *", "pop_stack", 2}, // 1 * 2 is reduced, then + lacks one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        outcome result = process_in_child(c.text);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, testing::ContainsRegex(assertion_report(c.operation)));
        EXPECT_EQ(result.status, 128 + SIGABRT);
        expect_handed_back(c.text, e::missing_operand, "Missing operand", c.offset);
    }
}

// Stacks filled by hand with more operators than operands: the reduction that lacks an operand
// ends in the stack's assertion, as missing operands in a text do, never in a read through null.
TEST(Process, HandFilledStacksShortOfOperandsEndInTheStackAssertion) {
    const struct {
        const char *name;
        void (*body)();
    } cases[] = {
        {"a + pushed by hand, then process(\"1\")",
         [] {
             reset_state();
             push_stack(opstack, stack_data{.op = {'+', 0}});
             std::string text = "1";
             process(text.data());
         }},
        {"a + pushed by hand, then process(\"1 - 2\"), which reduces it at the -",
         [] {
             reset_state();
             push_stack(opstack, stack_data{.op = {'+', 0}});
             std::string text = "1 - 2";
             process(text.data());
         }},
        {"one operand and a pending *, then process_operator('+')",
         [] {
             reset_state();
             push_numbers({4});
             push_stack(opstack, stack_data{.op = {'*', 0}});
             process_operator('+');
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outcome result = run_in_child(c.body);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, testing::ContainsRegex(assertion_report("pop_stack")));
        EXPECT_EQ(result.status, 128 + SIGABRT);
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
    for (const auto &target : targets) {
        for (const int buffering : {_IOFBF, _IOLBF}) {
            SCOPED_TRACE(std::string(target.name) +
                         (buffering == _IOLBF ? ", by lines" : ", fully buffered"));
            outcome result = run_in_child([&] {
                target.point_output();
                setvbuf(stdout, nullptr, buffering, BUFSIZ);
                check_output_at_exit("evaluate");
                process_text("1 / 0");
            });
            expect_ending(result, "", std::string("evaluate: write error: ") + strerror(target.error) + "\n",
                          1);
        }
    }
}

// Memory: an exhausted heap, and storage that follows the deepest the stacks have been.

// Four million unclosed levels keep eight million elements pending, 128 MiB of nodes.
std::string unclosed_levels() {
    return nested_sum(4000000, /*closed=*/false);
}

// Runs `body` in a child with 64 MiB of heap left, whatever ran before in this process.
outcome with_little_heap(const std::function<void()> &body) {
    return run_in_child([&] {
        limit_heap_to(size_t{64} << 20);
        body();
    });
}

// The library call's ending on `text`, then the value of the next call, which must work.
void print_handed_back(std::string_view text) {
    const evaluation exhausted = evaluate_text(text);
    const evaluation next = evaluate_text("2 * ( 3 + 4 )");
    printf("%s %s %zu|%d", exhausted.error == eval_error::out_of_memory ? "out_of_memory" : "other",
           exhausted.message.c_str(), exhausted.offset, next.value);
}

// The classic interface ends with the message, however far it got; the library call hands it
// back at offset 0, gives back what it took, and the next call works.
TEST(Memory, ExhaustedHeapEndsWithMessageOrIsHandedBack) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator ignores address-space limits";
    }
    std::string unclosed = unclosed_levels(); // cut in place by process, in the child's copy
    // Beyond the window, a token is copied to the heap whole: 96 MiB is more than there is.
    const std::string long_operand = std::string(size_t{96} << 20, '0') + "7";
    const struct {
        const char *name;
        std::function<void()> body;
        const char *out;
        int status;
    } cases[] = {
        {"process, pushing a node",
         [&] {
             reset_state();
             printf("%d", process(unclosed.data()));
         },
         "Out of memory \n", 1},
        {"create_stack, its handle",
         [] {
             use_up_heap();
             create_stack();
         },
         "Out of memory \n", 1},
        {"push_stack, the first node of a new stack",
         [] {
             stack *const fresh = create_stack();
             use_up_heap();
             push_stack(fresh, stack_data{.num = 7});
             printf("pushed %d", top_stack(fresh).num);
         },
         "Out of memory \n", 1},
        {"evaluate_text, pushing a node", [&] { print_handed_back(unclosed); },
         "out_of_memory Out of memory 0|14", 0},
        {"evaluate_text, copying a long token", [&] { print_handed_back(long_operand); },
         "out_of_memory Out of memory 0|14", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_ending(with_little_heap(c.body), c.out, "", c.status);
    }
}

// Popped nodes are reused by the next push: a long flat text needs no more heap than its few
// pending nodes.
TEST(Process, LongFlatTextLeavesNoNodesBehind) {
    std::string text = "1";
    for (int i = 0; i < 100000; i++) {
        text += " + 1";
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    reset_state();
    size_t before = heap_in_use();
    EXPECT_EQ(process(buffer.data()), 100001);
    EXPECT_LT(heap_in_use() - before, 4096U);
}

// Storage follows the deepest the stacks have been: 20,000 levels keep 40,000 elements pending,
// whose nodes (16 bytes each, in blocks that double) take about 1 MiB; evaluating the text again
// needs no more.
TEST(Process, DeepTextReusesItsNodes) {
    const int depth = 20000;
    const std::string text = nested_sum(depth);
    reset_state();
    const size_t before = heap_in_use();
    EXPECT_EQ(process_text(text), depth + 1);
    const size_t after_first = heap_in_use();
    EXPECT_LE(after_first, before + (size_t{2} << 20)) << "nodes taken from the heap but never used";
    EXPECT_EQ(process_text(text), depth + 1);
    EXPECT_LE(heap_in_use(), after_first + 1024);
}

} // namespace
