// SPDX-License-Identifier: MIT
// The recursive-descent evaluator that the per-call benchmark times the library call against: it
// must follow the evaluator's rules on well-formed texts, or the benchmark compares unlike work.
#include <string_view>

#include <gtest/gtest.h>

#include "descent.h"

namespace {

struct valued {
    std::string_view text;
    int32_t value;
};

TEST(Descent, Values) {
    const valued rows[] = {
        // * and / before + and -
        {"2 + 3 * 4", 14},
        {"2 * 3 + 4", 10},
        {"10 - 6 / 2", 7},
        {"1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", 14}, // the program's own text
        // left association within a level
        {"10 - 4 - 3", 3},
        {"7 - 2 + 1", 6},
        {"100 / 10 / 5", 2},
        {"8 / 4 * 2", 4},
        // brackets
        {"( 2 + 3 ) * 4", 20},
        {"10 - ( 4 - 3 )", 9},
        {"2 * ( 3 + ( 4 - 1 ) * 2 )", 18},
        {"( ( ( 7 ) ) )", 7},
        // negative operands, and quotients truncated toward zero
        {"-3 * 4", -12},
        {"5 - -3", 8},
        {"-7 / 2", -3},
        {"7 / -2", -3},
        // a token read by its first character, an operand as atoi reads it
        {"(x 2 +y 3 )z * 2", 10},
        {"12ab * +2", 24},
        {"\t5 - 1", 4},
        {"\t + 5", 5}, // a blank alone is the operand 0, and the space after it ends it
        {"- + 3", 3},  // "-" alone is the operand 0
        {"  1   +  2  ", 3},
        // the 32-bit limits themselves
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483646 + 1", INT32_MAX},
        {"-2147483647 - 1", INT32_MIN},
        {"-65536 * 32768", INT32_MIN},
        {"-2147483648 / 1", INT32_MIN},
        {"0000000000002147483647", INT32_MAX},
    };
    for (const valued &row : rows) {
        SCOPED_TRACE(row.text);
        const descent_ending ending = descent_evaluate(row.text);
        EXPECT_TRUE(ending.ok) << ending.words;
        EXPECT_EQ(ending.value, row.value);
    }
}

struct failing {
    std::string_view text;
    std::string_view words;
};

// The words are the library call's own where it fails the same way.
TEST(Descent, Errors) {
    const failing rows[] = {
        // an operand outside 32 bits, quoted whole
        {"2147483648", "Operand out of range: 2147483648"},
        {"-2147483649", "Operand out of range: -2147483649"},
        {"1 + 99999999999999999999x * 2", "Operand out of range: 99999999999999999999x"},
        // a result outside 32 bits
        {"2147483647 + 1", "Overflow: 2147483647 + 1"},
        {"-2147483648 - 1", "Overflow: -2147483648 - 1"},
        {"65536 * 32768", "Overflow: 65536 * 32768"},
        {"-2147483648 / -1", "Overflow: -2147483648 / -1"},
        {"( 46341 * 46341 ) - 1", "Overflow: 46341 * 46341"},
        // a zero divisor
        {"1 / 0", "Division by zero: 1 / 0"},
        {"0 / 0", "Division by zero: 0 / 0"},
        {"2 * 3 / ( 3 - 3 )", "Division by zero: 6 / 0"},
        // not well formed
        {"", "Missing operand"},
        {"   ", "Missing operand"},
        {"1 +", "Missing operand"},
        {"( )", "Missing operand"},
        {"( 1 + 2", "Missing )"},
        {"1 + 2 )", "Bracket level out of range: )"},
        {"1 ^ 2", "You should never have come here, ^"},
        {"( 1 2 )", "You should never have come here, 2"},
    };
    for (const failing &row : rows) {
        SCOPED_TRACE(row.text);
        const descent_ending ending = descent_evaluate(row.text);
        EXPECT_FALSE(ending.ok);
        EXPECT_EQ(ending.value, 0);
        EXPECT_EQ(ending.words, row.words);
    }
}

} // namespace
