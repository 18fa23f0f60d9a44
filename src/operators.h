// SPDX-License-Identifier: MIT
// operators: the operator table, the one source of every operator: its symbol, its rank, whether
// it divides; the priority of an operator read at a bracket level; and each operation's
// arithmetic. A new operator takes its row and its step here. Internal to the library.
#ifndef OPERATORS_H
#define OPERATORS_H

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "failure.h"

// ORDER OPERATORS: one row per operator: its kind, its symbol, its rank, which its priority adds to
// level_priority per bracket level, and whether it divides, and so fails on a zero right operand.
// The rows that divide come last. Every other list of the operators (the README's tables, the man
// pages, the fuzz dictionary, and the evaluators in support/ and tests/ that share no code with
// this one) is held to these rows by a test or by .ci/lint; grep for ORDER OPERATORS.
// clang-format off
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the one list that both the kinds and the rows are made from
#define OPERATOR_ROWS(row)          \
    row(op_plus,   '+', 0, false)   \
    row(op_minus,  '-', 0, false)   \
    row(op_times,  '*', 1, false)   \
    row(op_divide, '/', 1, true)
// clang-format on

// What a character is as an operator: one of the rows, in their order; the end marker; or nothing.
enum op_kind : uint8_t {
// clang-format off
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): one row of OPERATOR_ROWS, as a kind
#define OPERATOR_KIND(kind, symbol, rank, divides) kind,
    OPERATOR_ROWS(OPERATOR_KIND)
#undef OPERATOR_KIND
    op_marker,  // the end marker, which has a priority but no operation
    op_unknown, // every other character
    // clang-format on
};

struct operation {
    op_kind kind;
    char symbol;
    uint8_t rank;
    bool divides;
};
inline constexpr operation operations[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): one row of OPERATOR_ROWS, as an operation
#define OPERATOR_ROW(kind, symbol, rank, divides) {kind, symbol, rank, divides},
    OPERATOR_ROWS(OPERATOR_ROW)
#undef OPERATOR_ROW
};

// The end marker flushes what is pending once the text is used up: its priority lies below that
// of every operator read at level 0 or deeper.
inline constexpr char end_marker = '$';
inline constexpr int64_t end_priority = -5;
inline constexpr int64_t level_priority = 10; // what one bracket level adds to a priority

// Priorities in 64 bits hold level_priority * level + rank for every 32-bit level. Within a level
// the ranks order the operators; across levels the deeper one comes first whatever the ranks; and
// the end marker comes between level -1 and level 0.
inline constexpr bool ranks_fit_a_level = [] {
    for (const operation &op : operations) {
        if (op.rank >= level_priority || -level_priority + op.rank >= end_priority) {
            return false;
        }
    }
    return end_priority < 0;
}();
static_assert(ranks_fit_a_level,
              "every rank lies below level_priority, and the end marker between levels -1 and 0");

// The row of `symbol`, or null when it is no operator.
constexpr const operation *operation_of(char symbol) {
    const operation *op = std::find_if(std::begin(operations), std::end(operations),
                                       [symbol](const operation &row) { return row.symbol == symbol; });
    return op == std::end(operations) ? nullptr : op;
}

// The priority of `symbol` read at bracket level `level`, in `*priority`, or the fault of a symbol
// that has none.
constexpr fault priority_of(char symbol, int32_t level, int64_t *priority) {
    if (symbol == end_marker) {
        *priority = end_priority;
        return fault::none;
    }
    const operation *op = operation_of(symbol);
    if (op == nullptr) {
        return fault::no_priority;
    }
    *priority = level_priority * level + op->rank;
    return fault::none;
}

// The step of an operation: `left op right`, exact in 64 bits; a quotient is truncated toward
// zero. A dividing operation's right operand is not 0. No default: the compiler holds the cases to
// the kinds (-Wswitch), so a row without a step fails to build.
constexpr int64_t step(op_kind kind, int32_t left, int32_t right) {
    switch (kind) {
    case op_plus:
        return int64_t{left} + right;
    case op_minus:
        return int64_t{left} - right;
    case op_times:
        return int64_t{left} * right;
    case op_divide:
        return int64_t{left} / right;
    case op_marker:
    case op_unknown:
        break;
    }
    return 0; // no operation: operate never asks
}

// `exact` in `*result`, if it fits 32 bits.
constexpr fault fits(int64_t exact, int32_t *result) {
    if (exact < INT32_MIN || exact > INT32_MAX) {
        return fault::overflow;
    }
    *result = static_cast<int32_t>(exact);
    return fault::none;
}

// `left symbol right` in `*result`, or the fault that stops it: no operation, a zero divisor, a
// result outside 32 bits.
constexpr fault operate(int32_t left, int32_t right, char symbol, int32_t *result) {
    const operation *op = operation_of(symbol);
    if (op == nullptr) {
        return fault::no_operation;
    }
    if (op->divides && right == 0) {
        return fault::zero_divisor;
    }
    return fits(step(op->kind, left, right), result);
}

#endif
