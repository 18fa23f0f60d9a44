// SPDX-License-Identifier: MIT
// The library call that hands every ending back: its kinds, words and places, and what a host
// program relies on besides (the text left alone, no shared state, no memory kept).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "heap.h"
#include "readings.h"
#include "sizes.h"
#include "support.h"

namespace {

struct text_case { // NOLINT(clang-analyzer-optin.performance.Padding): a table laid out for reading
    std::string text;
    eval_error error;
    size_t offset;
    std::string message;
    int32_t value;
};

using e = eval_error;

// The offset is the first byte of the token that the error is about.
const text_case text_cases[] = {
    {"1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", e::none, 0, "", 14},
    {"  7 - 2 - 1  ", e::none, 0, "", 4},
    {"12abc + 3", e::none, 0, "", 15},
    {std::string("1 + 2\0 * 9", 10), e::none, 0, "", 3}, // a zero byte ends the text
    {std::string(4095, ' ') + "7", e::none, 0, "", 7},   // one piece of the window's 4096 bytes
    {"6 / 0 + 1", e::division_by_zero, 2, "Division by zero: 6 / 0", 0},
    {"1 x 2", e::unknown_operator, 2, "You should never have come here, x", 0},
    {"1 x 2 y 3", e::unknown_operator, 6, "You should never have come here, y", 0}, // the incoming one
    {std::string("1 + 2 ") + unknown_symbol() + " 3", e::unknown_operator, 6,
     std::string("You should never have come here, ") + unknown_symbol(), 0},
    {"1 $ 2", e::unknown_operator, 2, "Sir, you have a bug, $", 0},
    {"1 $", e::missing_operand, 2, "Missing operand", 0},
    {"1 - 2 *", e::missing_operand, 2, "Missing operand", 0}, // 2 * is reduced, then - lacks one
    {"( )", e::missing_operand, 3, "Missing operand", 0},     // no operand at all: the length
    {"", e::missing_operand, 0, "Missing operand", 0},
    {std::string("  \0 1", 5), e::missing_operand, 2, "Missing operand", 0},
    {"2147483647 + 1 * 1", e::overflow, 11, "Overflow: 2147483647 + 1", 0},
    {"3 * ( -2147483648 / -1 )", e::overflow, 18, "Overflow: -2147483648 / -1", 0},
    {"99999999999 + 1", e::operand_out_of_range, 0, "Operand out of range: 99999999999", 0},
    {"1 + \t\t99999999999x", e::operand_out_of_range, 4, "Operand out of range: \t\t99999999999x", 0},
    {") 1", e::bracket_out_of_range, 0, "Bracket level out of range: )", 0},
    {"2 $ )", e::bracket_out_of_range, 4, "Bracket level out of range: )", 0},
    {"1\t+ 2", e::unknown_operator, 4, "You should never have come here, 2", 0}, // "1\t+" is one operand
    // The failing operator is the first of more pending operators than a reading keeps places
    // for in its frame: 80 and 100 levels of "( 0 + " inside "6 / ", short and long texts.
    {"6 / " + repeat("( 0 + ", 80) + "0" + repeat(" )", 80), e::division_by_zero, 2,
     "Division by zero: 6 / 0", 0},
    {"6 / " + repeat("( 0 + ", 100) + "0" + repeat(" )", 100), e::division_by_zero, 2,
     "Division by zero: 6 / 0", 0},
};

// Every way of reading `text` ends so.
void expect_evaluation(std::string_view text, eval_error error, size_t offset, const std::string &message,
                       int32_t value) {
    expect_every_reading(text, {value, error, offset, message});
}

TEST(EvaluateText, HandsBackValueOrKindWordsAndPlace) {
    for (const text_case &c : text_cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string before = c.text;
        expect_evaluation(c.text, c.error, c.offset, c.message, c.value);
        EXPECT_EQ(c.text, before) << "the text must be left as it is";
    }
}

// The last token ends the text with no space after it, and is read from a copy: its bytes must
// never be read past. Every prefix of one text, each with its own ending.
TEST(EvaluateText, ReadsNoByteBeyondTheText) {
    const std::string text = "1 + 2 * 345";
    const struct { // NOLINT(clang-analyzer-optin.performance.Padding): a table laid out for reading
        eval_error error;
        size_t offset;
        int32_t value;
    } endings[] = {
        {e::missing_operand, 0, 0}, // ""
        {e::none, 0, 1},            // "1"
        {e::none, 0, 1},            // "1 "
        {e::missing_operand, 2, 0}, // "1 +"
        {e::missing_operand, 2, 0}, // "1 + "
        {e::none, 0, 3},            // "1 + 2"
        {e::none, 0, 3},            // "1 + 2 "
        {e::missing_operand, 2, 0}, // "1 + 2 *": 1 * 2 is reduced, then + lacks an operand
        {e::missing_operand, 2, 0}, // "1 + 2 * "
        {e::none, 0, 7},            // "1 + 2 * 3"
        {e::none, 0, 69},           // "1 + 2 * 34"
        {e::none, 0, 691},          // "1 + 2 * 345"
    };
    static_assert(std::size(endings) == std::string_view("1 + 2 * 345").size() + 1, "one per prefix");
    for (size_t length = 0; length <= text.size(); length++) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, length)));
        // A buffer of exactly that size: AddressSanitizer reports a read one byte beyond it.
        std::vector<char> exact(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        const auto &ending = endings[length];
        expect_evaluation(std::string_view(exact.data(), exact.size()), ending.error, ending.offset,
                          ending.error == e::none ? "" : "Missing operand", ending.value);
    }
}

// The text is read in pieces of a few KiB that end at a space: texts of many pieces, a token
// longer than a piece, and errors far into the text, whose offsets count from its start.
std::string many_pieces() {
    std::string sum = "1";
    for (int i = 0; i < 3000; i++) {
        sum += i % 3 == 0 ? " - ( 22 * 3 ) + 70" : " + 4 / 2";
    }
    return sum;
}

// The pieces' boundaries fall at every place in a token.
TEST(EvaluateText, ReadsTextsOfManyPieces) {
    for (int shift = 0; shift < 12; shift++) {
        SCOPED_TRACE(shift);
        const std::string text = std::string(static_cast<size_t>(shift), ' ') + many_pieces();
        // 1, then 1000 times - ( 22 * 3 ) + 70 and 2000 times + 4 / 2: 1 + 4000 + 4000.
        expect_evaluation(text, eval_error::none, 0, "", 8001);
        // The text ends in 4 / 2, which is reduced first.
        expect_evaluation(text + " / ( 5 - 5 )", eval_error::division_by_zero, text.size() + 1,
                          "Division by zero: 2 / 0", 0);
        // A zero byte in a later piece ends the text there, after a token or inside one (4 / 20 is 0).
        for (const char *last : {" ", "0"}) {
            std::string longer = text + last;
            longer += '\0';
            longer += "5 / 0";
            longer += many_pieces();
            expect_evaluation(longer, eval_error::none, 0, "", *last == ' ' ? 8001 : 7999);
        }
    }
}

TEST(EvaluateText, ReadsATokenLongerThanAPiece) {
    const std::string zeros(10000, '0');
    expect_evaluation("1 + " + zeros + "7 * 2", eval_error::none, 0, "", 15);
    expect_evaluation(zeros + "7", eval_error::none, 0, "", 7);
    const std::string sum = many_pieces();
    const std::string nines(10000, '9');
    expect_evaluation(sum + " + " + nines + " * 2", eval_error::operand_out_of_range, sum.size() + 3,
                      "Operand out of range: " + nines, 0);
    expect_evaluation(sum + std::string(5000, ' ') + ") 1", eval_error::bracket_out_of_range,
                      sum.size() + 5000, "Bracket level out of range: )", 0);
}

// The globals of the classic interface are neither read nor changed.
TEST(EvaluateText, LeavesTheClassicStateAlone) {
    process_text("( 1 + 2) * 3"); // leaves 7 and the end marker, and the level at 1
    EXPECT_EQ(evaluate_text("1 + 1").value, 2);
    EXPECT_EQ(evaluate_text(") 1").error, eval_error::bracket_out_of_range);
    EXPECT_EQ(blevel, 1);
    EXPECT_EQ(pop_stack(numstack).num, 7);
    EXPECT_EQ(is_empty(numstack), 1);
    EXPECT_EQ(pop_stack(opstack).op.symbol, '$');
    EXPECT_EQ(is_empty(opstack), 1);
}

// Eight threads at once, each over the whole table many times, by evaluate_text and the C
// interface, must see what one thread sees. Under ThreadSanitizer this also shows that no state is
// shared.
TEST(EvaluateText, EightThreadsSeeWhatOneSees) {
    std::vector<evaluation> alone;
    std::transform(std::begin(text_cases), std::end(text_cases), std::back_inserter(alone),
                   [](const text_case &c) { return evaluate_text(c.text); });
    std::vector<int> differences(8, 0);
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; round++) {
                for (size_t i = 0; i < alone.size(); i++) {
                    const std::string &text = text_cases[i].text;
                    differences[t] += same_evaluation(evaluate_text(text), alone[i]) ? 0 : 1;
                    char words[64];
                    evaluator_ending ending{};
                    evaluator_evaluate(text.data(), text.size(), &ending, words, sizeof words);
                    differences[t] += ending.kind == static_cast<int>(alone[i].error) &&
                                              ending.offset == alone[i].offset &&
                                              words == alone[i].message.substr(0, sizeof words - 1)
                                          ? 0
                                          : 1;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(differences, std::vector<int>(8, 0));
}

// A text deep enough to need several blocks of nodes, and one that fails, many times over. The
// allocator keeps a few freed chunks in caches that it counts as in use, hence the margin: one
// block kept per call would be 75 KiB. The memcheck run of this test is the exact check.
TEST(EvaluateText, ManyCallsKeepNoMemory) {
    const std::string deep = nested_sum(5000);
    evaluate_text(deep); // the allocator's own first-use storage
    const size_t before = heap_in_use();
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(evaluate_text(deep).value, 5001);
        EXPECT_EQ(evaluate_text(deep + " / 0").error, eval_error::division_by_zero);
        EXPECT_EQ(evaluate_text("99999999999999999999").error, eval_error::operand_out_of_range);
    }
    EXPECT_LE(heap_in_use(), before + 4096);
}

// The file at `path` as one line: its lines joined, each without the comment marks that begin it,
// so that a sentence reads as one, whichever line it breaks on.
std::string joined_lines(const char *path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::string text;
    for (std::string line; std::getline(file, line);) {
        const size_t words = line.find_first_not_of("/ ");
        text += words == std::string::npos ? "" : line.substr(words) + " ";
    }
    return text;
}

// The promises of both headers and of the calls' manual page name the sizes that the library holds
// to.
TEST(EvaluateText, HeadersStateTheSizesTheyHoldTo) {
    EXPECT_EQ(call_stack % 1024, 0U) << "the stack is stated in whole KiB";
    for (const char *path : {EVALUATE_HEADER, EVALUATE_C_HEADER, EVALUATE_CALLS_PAGE}) {
        const std::string text = joined_lines(path);
        for (const std::string &promise :
             {"holds at most " + std::to_string(frame_nodes) + " elements at once",
              "no token is longer than " + std::to_string(window_token) + " bytes",
              "runs on a stack of " + std::to_string(call_stack / 1024) + " KiB"}) {
            EXPECT_NE(text.find(promise), std::string::npos) << path << " does not say \"" << promise << "\"";
        }
    }
}

// Every reading that this build was configured with is held to the tables: none may go missing
// from them unseen.
TEST(EvaluateText, EveryReadingOfThisBuildIsHeldToTheTables) {
    std::vector<std::string> names;
    std::transform(reading_ways().begin(), reading_ways().end(), std::back_inserter(names),
                   [](const reading_way &way) { return way.name; });
    std::vector<std::string> configured = {"evaluate_text"};
    if (EVALUATE_CONFIGURED_SPEED_LAYER) {
        configured.emplace_back("the short reading");
    }
    configured.emplace_back("the plain path");
    configured.emplace_back("the locating reading");
    configured.emplace_back("the C interface");
    EXPECT_EQ(names, configured);
}

// The README's table of how texts are read is what the library call does, whichever way it reads:
// each row's ending, a value, or a kind at an offset with its words.
TEST(EvaluateText, ReadsTextsAsTheReadmeShows) {
    std::ifstream file(EVALUATE_README);
    ASSERT_TRUE(file.is_open()) << EVALUATE_README;
    const std::regex value_row(R"(^\| `([^`]*)` \| (-?[0-9]+) \|.*)");
    const std::regex error_row(R"(^\| `([^`]*)` \| `(\w+)` at ([0-9]+): `([^`]*)` \|.*)");
    bool inside = false;
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find("examples of how a text is read") != std::string::npos) {
            inside = line.find("end ") == std::string::npos;
            continue;
        }
        std::smatch row;
        if (!inside) {
            continue;
        }
        if (std::regex_match(line, row, value_row)) {
            SCOPED_TRACE(row[1].str());
            expect_every_reading(row[1].str(), {std::stoi(row[2].str()), e::none, 0, ""});
            rows++;
        } else if (std::regex_match(line, row, error_row)) {
            SCOPED_TRACE(row[1].str());
            const evaluation result = evaluate_text(row[1].str());
            EXPECT_EQ(kind_name(result.error), row[2].str());
            expect_every_reading(row[1].str(), {0, result.error, std::stoul(row[3].str()), row[4].str()});
            rows++;
        }
    }
    EXPECT_GT(rows, 0) << "no rows found between the README's markers";
}

} // namespace
