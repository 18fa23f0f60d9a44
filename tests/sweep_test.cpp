// SPDX-License-Identifier: MIT
// Mostly malformed text, each evaluated in a child process: whatever the text, the run must end
// in one of the evaluator's defined ways, and in the one that the independent vector evaluator
// gives. In the sanitizer build this also means no report.
#include <algorithm>
#include <csignal>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "operators.h"
#include "readings.h"
#include "reference.h"
#include "support.h"

namespace {

bool is_number(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `words` are an operation as a message shows it, "left symbol right": two numbers and
// the symbol of a row of the operator table, of one that divides if `dividing`.
bool is_step(std::string_view words, bool dividing) {
    const size_t first = words.find(' ');
    if (first == std::string_view::npos || words.size() < first + 4 || words[first + 2] != ' ') {
        return false;
    }
    const operation *op = operation_of(words[first + 1]);
    return op != nullptr && (!dividing || op->divides) && is_number(words.substr(0, first)) &&
           is_number(words.substr(first + 3));
}

// Whether `out` is one of the evaluator's messages, with arguments of the right kind. Written by
// hand rather than as a regular expression: a message can carry a token megabytes long.
bool is_message(std::string_view out) {
    const std::string_view end = " \n";
    if (out.size() < end.size() || out.substr(out.size() - end.size()) != end) {
        return false;
    }
    out.remove_suffix(end.size());
    auto after = [&](std::string_view prefix, std::string_view &rest) {
        if (out.substr(0, prefix.size()) != prefix) {
            return false;
        }
        rest = out.substr(prefix.size());
        return true;
    };
    std::string_view rest;
    if (after("You should never have come here, ", rest)) {
        return rest.size() == 1;
    }
    if (after("Sir, you have a bug, ", rest)) {
        return rest == "$";
    }
    if (after("Division by zero: ", rest)) {
        return is_step(rest, true) && rest.substr(rest.size() - 2) == " 0";
    }
    if (after("Overflow: ", rest)) {
        return is_step(rest, false);
    }
    if (after("Operand out of range: ", rest)) {
        return !rest.empty() && rest.find(' ') == std::string_view::npos;
    }
    if (after("Bracket level out of range: ", rest)) {
        return rest == "(" || rest == ")";
    }
    return false;
}

// A run's ending in a few lines, however much it wrote.
std::string described(const outcome &run) {
    return "status " + std::to_string(run.status) + ", standard output \"" + run.out.substr(0, 200) +
           "\", standard error \"" + run.err.substr(0, 2000) + "\"";
}

// Returns "" when `run` (from process_in_child) ended in one of the evaluator's defined ways: a
// value; one of its messages on standard output with status 1; or the stack's assertion report
// and an abort. Otherwise says what was wrong.
std::string undefined_ending(const outcome &run) {
    static const std::regex assertion("^[^\n]*" + assertion_report("(top_stack|pop_stack)") + "\\.\n$");
    bool defined = false;
    switch (run.status) {
    case 0:
        defined = run.err.empty() && is_number(run.out);
        break;
    case 1:
        defined = run.err.empty() && is_message(run.out);
        break;
    case 128 + SIGABRT:
        defined = run.out.empty() && std::regex_match(run.err, assertion);
        break;
    default:
        break;
    }
    return defined ? "" : described(run);
}

// How the vector evaluator of support/ ends on `text`, which shares no code with process.
ending reference_ending(const std::string &text) {
    static vector_stacks stacks;
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return vector_evaluate(&stacks, copy.data());
}

// Returns "" when `run` ended as the reference does on the same text: with the same value, the
// same message, or the assertion of the same operation. Otherwise says how each ended.
std::string unlike_reference(const outcome &run, const ending &expected) {
    bool same = false;
    std::string wanted;
    switch (expected.kind) {
    case ending_kind::value:
        same = run.status == 0 && run.out == std::to_string(expected.value);
        wanted = "the value " + std::to_string(expected.value);
        break;
    case ending_kind::message:
        same = run.status == 1 && run.out == expected.message;
        wanted = "the message \"" + expected.message.substr(0, 200) + "\"";
        break;
    case ending_kind::assertion:
        same = run.status == 128 + SIGABRT &&
               std::regex_search(run.err, std::regex(assertion_report(expected.operation)));
        wanted = "the assertion in " + expected.operation;
        break;
    }
    return same ? "" : "the reference gives " + wanted + "; process: " + described(run);
}

// The run by each form ends in a defined way, and in the same one as the reference.
void expect_defined_ending(const std::string &text) {
    const ending expected = reference_ending(text);
    for (const classic_way &way : classic_ways()) {
        const outcome run = process_by_way_in_child(way, text);
        EXPECT_EQ(undefined_ending(run), "") << way.name;
        EXPECT_EQ(unlike_reference(run, expected), "") << way.name;
    }
}

// Pieces that malformed text is made of: the operators of the table and symbols it does not know,
// brackets on their own and glued to operands, the end marker, signs without digits, digits past
// 32 bits, other white space, bytes outside ASCII, runs of spaces.
const std::vector<std::string> &pieces() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made = {
            "1",     "0",  "-7",  "+3", "2147483647", "-2147483648", "2147483648", "99999999999999999999",
            "12abc", "$",  "(",   ")",  "((",         "))",          "(3",         "4)",
            "(-",    "\t", "\t9", "\n", "\r(",        "\xff",        "\x80*",      " ",
            "   ",   "-0", "--5"};
        std::transform(std::begin(operations), std::end(operations), std::back_inserter(made),
                       [](const operation &op) { return std::string(1, op.symbol); });
        for (size_t n = 0; n < 4; n++) {
            made.emplace_back(1, unknown_symbol(n));
        }
        return made;
    }();
    return all;
}

std::string random_text(std::mt19937_64 &random) {
    std::uniform_int_distribution<size_t> piece(0, pieces().size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::string text;
    for (int n = length(random); n > 0; n--) {
        text += pieces()[piece(random)];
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

TEST(Sweep, ExtremeShapesEndInADefinedWay) {
    const size_t deep = 100000;
    const std::string nested = nested_sum(deep);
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
        {"10 MB of unknown operators", "1" + repeat(std::string(" ") + unknown_symbol() + " 1", 2500000)},
        {"10 MB of end markers", "1" + repeat(" $ 1", 2500000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_defined_ending(c.text);
    }
}

TEST(Sweep, DeepWellFormedTextKeepsItsValue) {
    const size_t deep = 100000;
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(process_by_way(way, nested_sum(deep)), 100001);
        EXPECT_EQ(process_by_way(way, repeat("( ", deep) + "6 / 3" + repeat(" )", deep) + " * 2"), 4);
    }
}

} // namespace
