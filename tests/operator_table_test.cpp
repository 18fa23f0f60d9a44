// SPDX-License-Identifier: MIT
// The operator table (src/operators.h) holds every evaluator: for each of its rows, process,
// perform_operation, evaluate_text, the vector reference, the recursive descent and the shell
// oracle, none of which shares code with another but the first three, must agree with bash on the
// operator over operands at the edges of 32 bits, on its errors, and on its priority against every
// other row. A row that an evaluator does not know fails here, named with that evaluator.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "descent.h"
#include "evaluate.h"
#include "operators.h"
#include "readings.h"
#include "reference.h"
#include "shell_oracle.h"
#include "support.h"

namespace {

// An ending in one form for every evaluator: a value, or the words without the line's end.
struct agreed {
    bool is_value;
    int32_t value;
    std::string words;
};

bool operator==(const agreed &a, const agreed &b) {
    return a.is_value == b.is_value && a.value == b.value && a.words == b.words;
}

std::string shown(const agreed &a) {
    return a.is_value ? "the value " + std::to_string(a.value) : "\"" + a.words + "\"";
}

// A child's printed value, or its message without the line's end.
agreed to_agreed(const outcome &run) {
    if (run.status == 0) {
        return {true, std::stoi(run.out), ""};
    }
    return {false, 0, run.out.size() >= 2 ? run.out.substr(0, run.out.size() - 2) : run.out};
}

agreed by_reference(const std::string &text) {
    vector_stacks stacks;
    std::string copy = text;
    const ending e = vector_evaluate(&stacks, copy.data());
    return {e.kind == ending_kind::value, e.value,
            e.message.empty() ? "" : e.message.substr(0, e.message.size() - 2)};
}

agreed by_descent(const std::string &text) {
    const descent_ending e = descent_evaluate(text);
    return {e.ok, e.value, e.words};
}

// What bash makes of `text`, the evaluator's words where its 32 bits or a zero divisor stop it.
// `step` is the one operation whose words those would be. Nothing when bash's answer could not be
// read, which has failed the test already.
std::optional<agreed> by_bash(const oracle &shell, const std::string &text, const std::string &step) {
    const answer answered = ask(shell, text);
    if (answered.kind == answer_kind::unreadable) {
        return std::nullopt;
    }
    if (answered.kind == answer_kind::division_by_zero) {
        return agreed{false, 0, "Division by zero: " + step};
    }
    if (answered.value < INT32_MIN || answered.value > INT32_MAX) {
        return agreed{false, 0, "Overflow: " + step};
    }
    return agreed{true, static_cast<int32_t>(answered.value), ""};
}

void expect_agrees(const char *evaluator, const agreed &got, const std::string &text,
                   const agreed &expected) {
    EXPECT_TRUE(got == expected) << evaluator << " gives " << shown(got) << " for \"" << text
                                 << "\", where bash says " << shown(expected);
}

// Process by each form, every reading of the library call, and the evaluators of support/.
void expect_all_agree(const std::string &text, const agreed &expected) {
    for (const classic_way &way : classic_ways()) {
        expect_agrees(way.name, to_agreed(process_by_way_in_child(way, text)), text, expected);
    }
    for (const reading_way &way : reading_ways()) {
        const evaluation e = way.read(text);
        expect_agrees(way.name, {e.error == eval_error::none, e.value, e.message}, text, expected);
    }
    expect_agrees("the vector reference (support/reference.cpp)", by_reference(text), text, expected);
    expect_agrees("the recursive descent (support/descent.cpp)", by_descent(text), text, expected);
}

// The classic interface's own step, which the loop's faster steps stand beside: one operation,
// its result printed, or its fatal message.
agreed by_perform_operation(int32_t left, char symbol, int32_t right) {
    return to_agreed(run_in_child([&] { printf("%d", perform_operation(left, right, symbol)); }));
}

const int32_t edges[] = {0, 1, -1, INT32_MIN, INT32_MAX};

TEST(OperatorTable, EveryEvaluatorAgreesOnEveryOperatorAtTheEdges) {
    const oracle shell = start_oracle();
    for (const operation &op : operations) {
        SCOPED_TRACE(std::string("the operator ") + op.symbol);
        EXPECT_NE(oracle_precedence(op.symbol), 0)
            << "the shell oracle (tests/shell_oracle.h) does not know it";
        for (const int32_t left : edges) {
            for (const int32_t right : edges) {
                const std::string text = std::to_string(left) + " " + op.symbol + " " + std::to_string(right);
                const std::optional<agreed> expected = by_bash(shell, text, text);
                if (!expected) {
                    continue;
                }
                expect_all_agree(text, *expected);
                expect_agrees("perform_operation", by_perform_operation(left, op.symbol, right), text,
                              *expected);
            }
        }
    }
    stop_oracle(shell);
}

// Each row's rank against every other's, both ways round: which of two operators binds first.
// The oracle's precedence must order the two as the ranks do.
TEST(OperatorTable, EveryEvaluatorRanksEveryPairOfOperatorsAsTheTable) {
    const oracle shell = start_oracle();
    for (const operation &first : operations) {
        for (const operation &second : operations) {
            const std::string text = std::string("7 ") + first.symbol + " 3 " + second.symbol + " 2";
            SCOPED_TRACE(text);
            EXPECT_EQ(oracle_precedence(first.symbol) < oracle_precedence(second.symbol),
                      first.rank < second.rank)
                << "the shell oracle's precedence orders them otherwise than the ranks";
            if (const std::optional<agreed> expected = by_bash(shell, text, "?")) {
                expect_all_agree(text, *expected);
            }
        }
    }
    stop_oracle(shell);
}

} // namespace
