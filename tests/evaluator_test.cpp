// SPDX-License-Identifier: MIT
// The C interface (evaluator.h) on the terms that are its own: its numbers for the kinds, the
// words written as snprintf writes them into a buffer of every size around their length, the
// arguments it lets be null, and the version. Its endings are held to every table with the other
// ways of reading a text (readings.h).
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "evaluator.h"

namespace {

TEST(CInterface, NumbersTheKindsForGood) {
    const struct {
        const char *text;
        int kind;
    } rows[] = {
        {"7", 0},           {"1 ^ 2", 1}, {") 1", 2}, {"1 / 0", 3}, {"2147483647 + 1", 4},
        {"99999999999", 5}, {"1 +", 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        evaluator_ending ending{};
        EXPECT_EQ(evaluator_evaluate(row.text, strlen(row.text), &ending, nullptr, 0), row.kind);
        EXPECT_EQ(ending.kind, row.kind);
    }
    EXPECT_EQ(EVALUATOR_OUT_OF_MEMORY, 7);
}

// What snprintf leaves in a buffer of `size` bytes, of `length` in all, filled with '#' first.
std::string as_snprintf_leaves(const std::string &words, size_t size, size_t length) {
    std::string left = words.substr(0, size == 0 ? 0 : std::min(size - 1, words.size()));
    if (size > 0) {
        left += '\0';
    }
    return left + std::string(length - left.size(), '#');
}

// A buffer of every size from none to one past what the words need: as many bytes as fit before
// a zero byte, the rest of the buffer untouched, and the words' whole length every time.
TEST(CInterface, WritesTheWordsAsSnprintfWrites) {
    const std::string_view text = "1 + 99999999999x";
    const std::string words = "Operand out of range: 99999999999x";
    for (size_t size = 0; size <= words.size() + 2; size++) {
        SCOPED_TRACE(size);
        std::string buffer(words.size() + 4, '#');
        evaluator_ending ending{};
        EXPECT_EQ(
            evaluator_evaluate(text.data(), text.size(), &ending, size == 0 ? nullptr : buffer.data(), size),
            EVALUATOR_OPERAND_OUT_OF_RANGE);
        EXPECT_EQ(ending.words_length, words.size());
        EXPECT_EQ(ending.offset, 4U);
        EXPECT_EQ(buffer, as_snprintf_leaves(words, size, buffer.size()));
    }
}

// A value writes empty words; the ending may be left out; a zero byte ends the text.
TEST(CInterface, HandsBackAValueWithNoWords) {
    char words[8] = "#######";
    evaluator_ending ending{};
    const char text[] = "2 * ( 3 + 4 )\0 / 0";
    EXPECT_EQ(evaluator_evaluate(text, sizeof text - 1, &ending, words, sizeof words), EVALUATOR_VALUE);
    EXPECT_EQ(ending.value, 14);
    EXPECT_EQ(ending.offset, 0U);
    EXPECT_EQ(ending.words_length, 0U);
    EXPECT_EQ(std::string(words, sizeof words), std::string("\0######\0", 8));
    EXPECT_EQ(evaluator_evaluate("1 / 0", 5, nullptr, nullptr, 0), EVALUATOR_DIVISION_BY_ZERO);
    EXPECT_EQ(evaluator_evaluate(nullptr, 0, &ending, nullptr, 0), EVALUATOR_MISSING_OPERAND);
}

TEST(CInterface, GivesTheProjectsVersion) {
    EXPECT_STREQ(evaluator_version(), EVALUATE_PROJECT_VERSION);
}

} // namespace
