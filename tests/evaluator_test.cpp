// SPDX-License-Identifier: MIT
// The C interface (evaluator.h) on the terms that are its own: its numbers and names for the kinds,
// the words written as snprintf writes them into a buffer of every size around their length, the
// arguments it lets be null, what it keeps of them, and the version. Its endings are held to every
// table with the other ways of reading a text (readings.h).
#include <climits>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "support.h"

namespace {

TEST(CInterface, NumbersTheKindsForGood) {
    const struct {
        std::string text;
        int kind;
    } rows[] = {
        {"7", 0},
        {"1 " + std::string(1, unknown_symbol()) + " 2", 1},
        {") 1", 2},
        {"1 / 0", 3},
        {"2147483647 + 1", 4},
        {"99999999999", 5},
        {"1 +", 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        evaluator_ending ending{};
        EXPECT_EQ(evaluator_evaluate(row.text.data(), row.text.size(), &ending, nullptr, 0), row.kind);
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

// The strict reading's kind, and the rules it takes: 0 is the classic reading, any other number the
// strict one.
TEST(CInterface, ReadsStrictlyByAnyRulesButTheClassic) {
    const char text[] = "1+2";
    const struct {
        int rules;
        int kind;
        size_t offset;
    } rows[] = {{EVALUATOR_CLASSIC_RULES, EVALUATOR_VALUE, 0},
                {EVALUATOR_STRICT_RULES, EVALUATOR_MALFORMED_TOKEN, 1},
                {2, EVALUATOR_MALFORMED_TOKEN, 1},
                {-1, EVALUATOR_MALFORMED_TOKEN, 1}};
    for (const auto &row : rows) {
        evaluator_ending ending{};
        char words[32];
        const int kind =
            evaluator_evaluate_with(text, sizeof text - 1, row.rules, &ending, words, sizeof words);
        EXPECT_EQ(std::to_string(kind) + " at " + std::to_string(ending.offset) + ": " + words,
                  std::to_string(row.kind) + " at " + std::to_string(row.offset) + ": " +
                      (row.kind == EVALUATOR_VALUE ? "" : "Malformed token: 1+2"))
            << "rules " << row.rules;
    }
    EXPECT_EQ(EVALUATOR_MALFORMED_TOKEN, 8);
    EXPECT_STREQ(evaluator_kind_name(EVALUATOR_MALFORMED_TOKEN), "malformed_token");
}

struct WordsCase {
    std::string_view text;
    int kind;
    std::string words;
    size_t offset;
};

void expect_written_as_snprintf_writes(const WordsCase &c, size_t size) {
    SCOPED_TRACE(std::string(c.text) + " into " + std::to_string(size) + " bytes");
    std::string buffer(c.words.size() + 4, '#');
    evaluator_ending ending{};
    EXPECT_EQ(
        evaluator_evaluate(c.text.data(), c.text.size(), &ending, size == 0 ? nullptr : buffer.data(), size),
        c.kind);
    EXPECT_EQ(ending.words_length, c.words.size());
    EXPECT_EQ(ending.offset, c.offset);
    EXPECT_EQ(buffer, as_snprintf_leaves(c.words, size, buffer.size()));
}

// A buffer of every size from none to one past what the words need: as many bytes as fit before
// a zero byte, the rest of the buffer untouched, and the words' whole length every time; a value's
// words are empty, and even a buffer of one byte gets their zero byte.
TEST(CInterface, WritesTheWordsAsSnprintfWrites) {
    const WordsCase cases[] = {
        {"1 + 99999999999x", EVALUATOR_OPERAND_OUT_OF_RANGE, "Operand out of range: 99999999999x", 4},
        {"2 * 3", EVALUATOR_VALUE, "", 0},
    };
    for (const auto &c : cases) {
        for (size_t size = 0; size <= c.words.size() + 2; size++) {
            expect_written_as_snprintf_writes(c, size);
        }
    }
}

// A value writes empty words; the ending may be left out; a zero byte ends the text; a null text of
// length 0 is the empty text, with no operand.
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
    ending = {1, -1, 99, 99};
    EXPECT_EQ(evaluator_evaluate(nullptr, 0, &ending, nullptr, 0), EVALUATOR_MISSING_OPERAND);
    EXPECT_EQ(ending.offset, 0U);
    EXPECT_EQ(ending.words_length, strlen("Missing operand"));
}

// A kind's name is the C++ interface's (evaluations.h), but for 0, which the C interface calls a
// value; a number that is no kind there is "unknown" here, on both sides of the kinds and at the
// ends of int.
TEST(CInterface, NamesEveryKindAsTheCxxInterfaceDoes) {
    const std::string no_kind = kind_name(static_cast<eval_error>(-1));
    std::vector<int> numbers = {INT_MIN, INT_MIN + 1, INT_MAX};
    for (int kind = -300; kind <= 300; kind++) {
        numbers.push_back(kind);
    }
    for (const int kind : numbers) {
        SCOPED_TRACE(kind);
        const std::string cxx = kind_name(static_cast<eval_error>(kind));
        const char *expected = kind == EVALUATOR_VALUE ? "value" : cxx == no_kind ? "unknown" : cxx.c_str();
        EXPECT_STREQ(evaluator_kind_name(kind), expected);
    }
    EXPECT_STREQ(evaluator_kind_name(EVALUATOR_DIVISION_BY_ZERO), "division_by_zero");
}

// Once the call has returned, its text, ending and words are the caller's again: a later call
// writes only its own, and reads only its own text.
TEST(CInterface, KeepsNoPointerOnceItReturns) {
    std::string first = "1 + 99999999999";
    evaluator_ending first_ending{};
    std::string first_words(64, '\0');
    evaluator_evaluate(first.data(), first.size(), &first_ending, first_words.data(), first_words.size());
    first.assign(first.size(), '#');
    first_words.assign(first_words.size(), '#');
    memset(&first_ending, '#', sizeof first_ending);

    const std::string second = "6 / ( 3 - 3 )";
    evaluator_ending ending{};
    char words[64];
    EXPECT_EQ(evaluator_evaluate(second.data(), second.size(), &ending, words, sizeof words),
              EVALUATOR_DIVISION_BY_ZERO);
    EXPECT_STREQ(words, "Division by zero: 6 / 0");
    EXPECT_EQ(ending.offset, 2U);
    EXPECT_EQ(first, std::string(first.size(), '#'));
    EXPECT_EQ(first_words, std::string(first_words.size(), '#'));
    evaluator_ending untouched{};
    memset(&untouched, '#', sizeof untouched);
    EXPECT_EQ(memcmp(&first_ending, &untouched, sizeof untouched), 0);
}

// The version as debian/changelog's newest entry gives it, which the packages carry: the library's
// at run time, this header's for the compile time, and the project's, whose major is the SONAME's.
std::string changelog_version() {
    std::ifstream file(EVALUATE_CHANGELOG);
    std::string first;
    std::getline(file, first);
    std::smatch version;
    if (!std::regex_match(first, version, std::regex(R"(^evaluate \(([0-9]+\.[0-9]+\.[0-9]+)\) .*)"))) {
        ADD_FAILURE() << EVALUATE_CHANGELOG << " begins with no version: " << first;
        return "";
    }
    return version[1].str();
}

TEST(CInterface, GivesTheProjectsVersion) {
    const std::string version = changelog_version();
    EXPECT_EQ(evaluator_version(), version);
    EXPECT_EQ(EVALUATOR_VERSION_STRING, version);
    EXPECT_EQ(std::to_string(EVALUATOR_VERSION_MAJOR) + "." + std::to_string(EVALUATOR_VERSION_MINOR) + "." +
                  std::to_string(EVALUATOR_VERSION_PATCH),
              version);
    EXPECT_EQ(EVALUATE_PROJECT_VERSION, version);
}

} // namespace
