// SPDX-License-Identifier: MIT
// The library call's fast reading of a text knows the place of the token in hand; a reduction's
// failure is placed by a second reading that keeps the places of the pending operators. A caller
// that changes the text during the call makes the two readings meet different texts; read_two_texts
// gives them different texts here, with no thread racing.
#include <string>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "evaluations.h"
#include "fast/seams.h"
#include "forms.h"
#include "sizes.h"
#include "support.h"

namespace {

struct readings_case { // NOLINT(clang-analyzer-optin.performance.Padding): a table laid out for reading
    const char *name;
    std::string first;
    std::string second;
    eval_error error;
    size_t offset;
    std::string message;
    int32_t value;
};

using e = eval_error;

const std::string x(1, unknown_symbol()); // an operator the table does not know
const std::string nines(5000, '9');       // longer than the window: a piece of its own, copied to the heap
const std::string eights(5000, '8');
const std::string long_sum = repeat("1 + ", 1100); // the next token is past the first piece

// Where the second reading fails as the first did, in kind and words, it finds the place. Where it
// fails otherwise or not at all, the first reading's kind and words stand, at offset 0, and never
// a value. A failure at the token in hand (an operand out of range, a bracket, an unknown incoming
// operator, the end with no operand) is placed by the first reading alone; its quoted token comes
// from the first text's bytes.
const readings_case readings_cases[] = {
    {"a value: no second reading", "1 + 2", "1 " + x + " 2", e::none, 0, "", 3},
    {"the same text", "1 + 6 / 0", "1 + 6 / 0", e::division_by_zero, 6, "Division by zero: 6 / 0", 0},
    {"the same failure elsewhere", "6 / 0 + 1", "1 + 6 / 0", e::division_by_zero, 6,
     "Division by zero: 6 / 0", 0},
    {"the same failure in a later piece", "6 / 0", long_sum + "6 / 0", e::division_by_zero, 4402,
     "Division by zero: 6 / 0", 0},
    {"the same kind, other words", "6 / 0", "7 / 0", e::division_by_zero, 0, "Division by zero: 6 / 0", 0},
    {"another kind", "6 / 0 + 1", "1 " + x + " 2", e::division_by_zero, 0, "Division by zero: 6 / 0", 0},
    {"no failure", "1 " + x + " 2", "1 + 2", e::unknown_operator, 0, "You should never have come here, " + x,
     0},
    {"an overflow elsewhere", "2147483647 + 1", "0 * 5 + 2147483647 + 1", e::overflow, 19,
     "Overflow: 2147483647 + 1", 0},
    {"missing operands elsewhere", "1 +", "1 + 2 + 3 -", e::missing_operand, 10, "Missing operand", 0},
    {"the end marker elsewhere", "1 $ 2", "1 + 2 $ 3", e::unknown_operator, 6, "Sir, you have a bug, $", 0},
    {"no second text", "6 / 0", "", e::division_by_zero, 0, "Division by zero: 6 / 0", 0},
    {"no operand at all: its own place", "( )", "7", e::missing_operand, 3, "Missing operand", 0},
    {"an unknown incoming operator: its own place", "1 + 2 " + x + " 3", "1 + 2 + 3", e::unknown_operator, 6,
     "You should never have come here, " + x, 0},
    {"a bracket: its own place", "1 ) 2", "1 + ( 2 ) )", e::bracket_out_of_range, 2,
     "Bracket level out of range: )", 0},
    {"an operand out of range: its own place", "99999999999 + 1", "1 + 99999999999", e::operand_out_of_range,
     0, "Operand out of range: 99999999999", 0},
    {"a long operand out of range, from the first text", "1 + " + nines, "1 + " + eights,
     e::operand_out_of_range, 4, "Operand out of range: " + nines, 0},
    {"a long operand in a later piece, from the first text", long_sum + nines, long_sum + "1",
     e::operand_out_of_range, 4400, "Operand out of range: " + nines, 0},
};

TEST(TwoReadings, FirstReadingsEndingStandsUnlessTheSecondFailsTheSameWay) {
    for (const readings_case &c : readings_cases) {
        SCOPED_TRACE(c.name);
        const evaluation result = evaluation_of(read_two_texts(c.first, c.second));
        const evaluation expected{c.value, c.error, c.offset, c.message};
        EXPECT_TRUE(same_evaluation(result, expected))
            << describe_evaluation(result) << "\n where it should be " << describe_evaluation(expected);
    }
}

// A text that the caller changes while a piece of it is read: the piece is cut at a space of the
// bytes copied, so the change, made once they are copied, is never seen in that piece, and a token
// is never split. Three spaces and "0 + " over and over put the space after the last "1" at the
// last byte copied: were the piece cut from the text read again, the 1 would become 12, and
// 12 * 3 is a value that neither text has (the first gives 3, the second fails at "3").
std::string changing;

void change_after_copy(size_t start) {
    if (start == 0) {
        changing[window_size - 1] = '2';
    }
}

TEST(TwoReadings, APieceIsCutFromTheBytesCopied) {
    changing = "   " + repeat("0 + ", (window_size - 4) / 4) + "1 * 3";
    ASSERT_EQ(changing.substr(window_size - 2, 4), "1 * ") << "the space after the 1 is the last byte copied";
    const evaluation result = evaluation_of(read_changing(changing, change_after_copy));
    EXPECT_TRUE(same_evaluation(result, {3, e::none, 0, ""})) << describe_evaluation(result);
    EXPECT_EQ(changing.substr(window_size - 2, 4), "12* ") << "the text was not changed while it was read";
}

} // namespace
