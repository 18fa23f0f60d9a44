// Mostly malformed text, each evaluated in a child process: whatever the text, the run must end
// in one of the evaluator's defined ways. In the sanitizer build this also means no report.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support.h"

namespace {

void expect_defined_ending(const std::string &text) {
    EXPECT_EQ(undefined_ending(evaluate_in_child(text)), "");
}

// Pieces that malformed text is made of: operators the evaluator knows and does not, brackets on
// their own and glued to operands, the end marker, signs without digits, digits past 32 bits,
// other white space, bytes outside ASCII, runs of spaces.
const char *const pieces[] = {
    "1",     "0",   "-7",  "+3",  "2147483647", "-2147483648", "2147483648", "99999999999999999999",
    "12abc", "+",   "-",   "*",   "/",          "%",           "^",          "$",
    "@",     "(",   ")",   "((",  "))",         "(3",          "4)",         "(-",
    "\t",    "\t9", "\n",  "\r(", "\xff",       "\x80*",       "x",          " ",
    "   ",   "-0",  "--5",
};

std::string random_text(std::mt19937_64 &random) {
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::string text;
    for (int n = length(random); n > 0; n--) {
        text += pieces[piece(random)];
        if (random() % 4 != 0) {
            text += ' ';
        }
    }
    return text;
}

TEST(Sweep, RandomMalformedTextEndsInADefinedWay) {
    const uint64_t seed = random_seed(20261221);
    const int cases = random_cases(2000);
    std::mt19937_64 random(seed);
    for (int i = 0; i < cases; i++) {
        std::string text = random_text(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(i) + ": \"" + text + "\"");
        expect_defined_ending(text);
        if (HasFailure()) {
            return;
        }
    }
}

std::string repeat(const std::string &piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; i++) {
        text += piece;
    }
    return text;
}

TEST(Sweep, ExtremeShapesEndInADefinedWay) {
    const size_t deep = 100000;
    const std::string nested = repeat("1 + ( ", deep) + "1" + repeat(" )", deep);
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"spaces only", "     "},
        {"opening brackets only", repeat("( ", deep)},
        {"closing brackets only", repeat(") ", deep)},
        {"unclosed brackets", repeat("( 1 * ", deep) + "1"},
        {"surplus closing brackets", "1" + repeat(" ) - 1", deep)},
        {"well-formed, 100000 deep", nested},
        {"missing operand at depth", repeat("( 1 - ", deep)},
        {"10 MB flat sum", "0" + repeat(" + 1", 2500000)},
        {"10 MB operand", repeat("9", 10000000)},
        {"10 MB of zeros", repeat("0", 10000000) + "7 + 1"},
        {"10 MB of brackets glued together", repeat("(", 10000000) + " 1"},
        {"10 MB of unknown operators", "1" + repeat(" % 1", 2500000)},
        {"10 MB of end markers", "1" + repeat(" $ 1", 2500000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_defined_ending(c.text);
    }
}

TEST(Sweep, DeepWellFormedTextKeepsItsValue) {
    const size_t deep = 100000;
    EXPECT_EQ(evaluate_text(repeat("1 + ( ", deep) + "1" + repeat(" )", deep)), 100001);
    EXPECT_EQ(evaluate_text(repeat("( ", deep) + "6 / 3" + repeat(" )", deep) + " * 2"), 4);
}

} // namespace
