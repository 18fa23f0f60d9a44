// SPDX-License-Identifier: MIT
// The library call on terms of its own, by every way of reading a text (readings.h): the text left
// alone and never read beyond its end, texts of many pieces and long tokens, no shared state with
// the classic interface or between threads, no memory kept, the header's stated sizes, and the
// README's table of examples. Its endings on the tables of cases are in cases_test.cpp, its heap
// in heap_test.cpp.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "heap.h"
#include "readings.h"
#include "sizes.h"
#include "support.h"

namespace {

using e = eval_error;

// Every way of reading `text` ends so.
void expect_evaluation(std::string_view text, eval_error error, size_t offset, const std::string &message,
                       int32_t value) {
    expect_every_reading(text, {value, error, offset, message});
}

// The text is the caller's: no reading writes to it, however it ends. Each reads it from a page
// that faults on a write.
TEST(EvaluateText, LeavesTheTextAsItIs) {
    for (const value_case &c : value_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        expect_every_reading_apart(read_only_copy(c.text), {c.value, e::none, 0, ""}, strictly(c));
    }
    for (const error_case &c : error_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        expect_every_reading_apart(read_only_copy(c.text), handed_back(c), strictly(c));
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

// How many of `texts` some way of reading ends otherwise than evaluate_text, by the same rules,
// ended it in `alone`.
int differences_from(const std::vector<std::string> &texts, const std::vector<evaluation> (&alone)[2]) {
    int differences = 0;
    for (const reading_way &way : reading_ways()) {
        const std::vector<evaluation> &by_its_rules = alone[way.rules == eval_rules::strict ? 1 : 0];
        for (size_t i = 0; i < texts.size(); i++) {
            if (texts[i].size() <= way.longest && !same_evaluation(way.read(texts[i]), by_its_rules[i])) {
                differences++;
            }
        }
    }
    return differences;
}

// Eight threads at once, each over the tables of cases many times by every way of reading, must
// see what one thread sees. Under ThreadSanitizer this also shows that no state is shared.
TEST(EvaluateText, EightThreadsSeeWhatOneSees) {
    const std::vector<std::string> texts = case_texts();
    std::vector<evaluation> alone[2];
    std::transform(texts.begin(), texts.end(), std::back_inserter(alone[0]),
                   [](const std::string &text) { return evaluate_text(text); });
    std::transform(texts.begin(), texts.end(), std::back_inserter(alone[1]),
                   [](const std::string &text) { return evaluate_text(text, eval_rules::strict); });
    std::vector<int> differences(8, 0);
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; round++) {
                differences[t] += differences_from(texts, alone);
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

// Every reading that this build was configured with is held to the tables: none may go missing
// from them unseen.
TEST(EvaluateText, EveryReadingOfThisBuildIsHeldToTheTables) {
    std::vector<std::string> names;
    std::transform(reading_ways().begin(), reading_ways().end(), std::back_inserter(names),
                   [](const reading_way &way) { return way.name; });
    std::vector<std::string> configured;
    for (const std::string rules : {"", ", strict"}) {
        configured.push_back("evaluate_text" + rules);
        configured.push_back("the plain form" + rules);
        if (EVALUATE_CONFIGURED_SPEED_LAYER) {
            configured.push_back("the fast form's short reading" + rules);
            configured.push_back("the fast form's pieces" + rules);
            configured.push_back("the fast form's locating reading" + rules);
        }
        configured.push_back("the C interface" + rules);
    }
    EXPECT_EQ(names, configured);
}

} // namespace
