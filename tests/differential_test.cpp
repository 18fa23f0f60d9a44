// SPDX-License-Identifier: MIT
// Random well-formed texts checked against bash's own arithmetic expansion (shell_oracle.h), which
// shares no code with the evaluator, over the operators it knows: by process by each form, and by
// every reading of the library call (readings.h).
// bash is asked for the value of every operation's subtext, in the order the evaluator reduces
// them (post-order), so a step that leaves 32 bits or divides by zero is found where it happens.
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "readings.h"
#include "shell_oracle.h"
#include "support.h"

namespace {

// An expression tree as generated: a leaf holds an operand, an inner node an operator.
struct node {
    char symbol = 0; // 0 for an operand
    int32_t operand = 0;
    std::unique_ptr<node> left, right;
    std::string text; // this subexpression as it stands in the whole text
};

// An operand binds tighter than any operator.
int precedence(const node &n) {
    return n.symbol == 0 ? 3 : oracle_precedence(n.symbol);
}

// Operands near the interesting edges: zero (divisors), small, around the square root of the
// 32-bit range (products), and at the limits.
int32_t random_operand(std::mt19937_64 &random) {
    switch (random() % 8) {
    case 0:
        return 0;
    case 1:
        return static_cast<int32_t>(46340 + random() % 3) * (random() % 2 != 0 ? 1 : -1);
    case 2:
        return INT32_MAX - static_cast<int32_t>(random() % 4);
    case 3:
        return INT32_MIN + static_cast<int32_t>(random() % 4);
    case 4:
        return static_cast<int32_t>(random() % 2000001) - 1000000;
    default:
        return static_cast<int32_t>(random() % 21) - 10;
    }
}

std::unique_ptr<node> random_tree(std::mt19937_64 &random, int depth) {
    auto n = std::make_unique<node>();
    if (depth == 0 || random() % 3 == 0) {
        n->symbol = 0;
        n->operand = random_operand(random);
        return n;
    }
    n->symbol = oracle_operators[random() % std::size(oracle_operators)].symbol;
    n->left = random_tree(random, depth - 1);
    n->right = random_tree(random, depth - 1);
    return n;
}

// cppcheck-suppress constParameter ; drawing a number changes the generator
std::string spaces(std::mt19937_64 &random) {
    return {std::string(1 + (random() % 6 == 0 ? random() % 3 : 0), ' ')};
}

std::string bracketed(std::mt19937_64 &random, const std::string &text) {
    return "(" + spaces(random) + text + spaces(random) + ")";
}

// Writes each subtree's text with the brackets that its place needs (a right operand of equal
// precedence needs them too, because of left association) and now and then a redundant pair.
void render(std::mt19937_64 &random, node &n) {
    if (n.symbol == 0) {
        n.text = std::to_string(n.operand);
    } else {
        render(random, *n.left);
        render(random, *n.right);
        std::string left = n.left->text;
        std::string right = n.right->text;
        if (precedence(*n.left) < precedence(n)) {
            left = bracketed(random, left);
        }
        if (precedence(*n.right) <= precedence(n)) {
            right = bracketed(random, right);
        }
        n.text = left + spaces(random) + n.symbol + spaces(random) + right;
    }
    if (random() % 8 == 0) {
        n.text = bracketed(random, n.text);
    }
}

// Walks the tree in the order of reduction; returns the fatal message of the first step that
// fails, or "" with `value` set; nothing when bash's answer for a step could not be read (which
// has failed the test already).
std::optional<std::string> expected_ending(const oracle &shell, const node &n, int64_t &value) {
    if (n.symbol == 0) {
        value = n.operand;
        return "";
    }
    int64_t left = 0;
    int64_t right = 0;
    std::optional<std::string> message = expected_ending(shell, *n.left, left);
    if (message && message->empty()) {
        message = expected_ending(shell, *n.right, right);
    }
    if (!message || !message->empty()) {
        return message;
    }
    const std::string step = std::to_string(left) + " " + n.symbol + " " + std::to_string(right);
    const answer answered = ask(shell, n.text);
    if (answered.kind == answer_kind::unreadable) {
        return std::nullopt;
    }
    if (answered.kind == answer_kind::division_by_zero) {
        return "Division by zero: " + step + " \n";
    }
    value = answered.value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return "Overflow: " + step + " \n";
    }
    return "";
}

struct tally {
    int values = 0;
    int messages = 0;
};

// Every reading of the library call hands back the value, or the words: the message less its
// line's end.
void check_library(const std::string &text, const std::string &message, int64_t value) {
    const std::string words = message.empty() ? "" : message.substr(0, message.size() - 2);
    const int32_t handed_value = message.empty() ? static_cast<int32_t>(value) : 0;
    for (const reading_way &way : reading_ways()) {
        if (text.size() <= way.longest) {
            const evaluation handed_back = way.read(text);
            EXPECT_EQ(handed_back.message, words) << way.name;
            EXPECT_EQ(handed_back.value, handed_value) << way.name;
        }
    }
}

void check_text(const oracle &shell, const node &tree, const std::string &text, tally &seen) {
    int64_t value = 0;
    const std::optional<std::string> expected = expected_ending(shell, tree, value);
    if (!expected) {
        return;
    }
    const std::string &message = *expected;
    check_library(text, message, value);
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        if (message.empty()) {
            EXPECT_EQ(process_by_way(way, text), value);
        } else {
            expect_ending(process_by_way_in_child(way, text), message, "", 1);
        }
    }
    (message.empty() ? seen.values : seen.messages)++;
}

TEST(Differential, AgreesWithShellArithmetic) {
    const uint64_t seed = random_seed(14);
    const int cases = random_cases(4000);
    std::mt19937_64 random(seed);
    oracle shell = start_oracle();
    tally seen;
    for (int i = 0; i < cases && !HasFailure(); i++) {
        std::unique_ptr<node> tree = random_tree(random, 1 + static_cast<int>(random() % 6));
        render(random, *tree);
        const std::string text = spaces(random) + tree->text + spaces(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(i) + ": " + text);
        check_text(shell, *tree, text, seen);
    }
    stop_oracle(shell);
    // Guards the generator: both kinds of ending must be common, or the test checks little.
    EXPECT_GT(seen.values, cases / 5);
    EXPECT_GT(seen.messages, cases / 10);
    printf("%d texts: %d values, %d fatal messages\n", seen.values + seen.messages, seen.values,
           seen.messages);
}

} // namespace
