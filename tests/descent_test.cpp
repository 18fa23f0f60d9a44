// SPDX-License-Identifier: MIT
// The recursive-descent evaluator that the per-call benchmark times the library call against: on
// the tables of cases it must give every value and every error's words that it shares with the
// evaluator (cases_test.cpp holds it to them); here, what is its own: brackets matched, not counted,
// and a text read whole.
#include <string_view>

#include <gtest/gtest.h>

#include "descent.h"
#include "support.h"

namespace {

struct valued {
    std::string_view text;
    int32_t value;
};

TEST(Descent, ReadsEveryByteOfTheText) {
    const valued rows[] = {
        {"(x 2 +y 3 )z * 2", 10}, // a bracket token is its bracket, an operator its first character
        {"12ab * +2", 24},        // an operand as atoi reads it
        {"\t + 5", 5},            // a blank alone is the operand 0, and the space after it ends it
        {std::string_view("1 + 2\0 * 9", 10), 19}, // a zero byte is a byte like any other
    };
    for (const valued &row : rows) {
        SCOPED_TRACE(row.text);
        const descent_ending ending = descent_evaluate(row.text);
        EXPECT_TRUE(ending.ok) << ending.words;
        EXPECT_EQ(ending.value, row.value);
    }
}

struct failing {
    std::string text;
    std::string words;
};

// Where the evaluator counts brackets, the descent matches them; and it names a token left over
// where the evaluator would find it pending.
TEST(Descent, MatchesBrackets) {
    const failing rows[] = {
        {"( 1 + 2", "Missing )"},
        {"( 1 2 )", "You should never have come here, 2"},
        {"1 " + std::string(1, unknown_symbol()) + " 2",
         "You should never have come here, " + std::string(1, unknown_symbol())},
    };
    for (const failing &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        const descent_ending ending = descent_evaluate(row.text);
        EXPECT_FALSE(ending.ok);
        EXPECT_EQ(ending.value, 0);
        EXPECT_EQ(ending.words, row.words);
    }
}

} // namespace
