// SPDX-License-Identifier: MIT
// operators: the operator table, and everything that knows an operator, derived from it: the kind
// of each byte, each operator's rank and its order in the loop, the bound that tells an operation
// from the rest; and the arithmetic, one step per operation in a switch that the compiler holds to
// the table. A new operator takes its row and its step, and nothing else here. Internal to the
// library: each file that includes it has its own copy of these static helpers.
#ifndef OPERATORS_H
#define OPERATORS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "failure.h"

// ORDER OPERATORS: one row per operator: its kind, its symbol, its rank, which its priority adds to
// 10 * level, and whether it divides, and so fails on a zero right operand. The operations that
// divide come last. Every other list of the operators (the README's table of errors, the man page,
// the fuzz dictionary, and the evaluators in support/ and tests/ that share no code with this one)
// is held to these rows by a test or by .ci/lint; grep for ORDER OPERATORS.
// clang-format off
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the one list that both the kinds and the rows are made from
#define OPERATOR_ROWS(row)          \
    row(op_plus,   '+', 0, false)   \
    row(op_minus,  '-', 0, false)   \
    row(op_times,  '*', 1, false)   \
    row(op_divide, '/', 1, true)
// clang-format on

// What a character is as an operator: one of the rows, in their order, so that one bound tells
// them from the rest; the end marker; or nothing.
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

static constexpr char end_marker = '$';

struct operation {
    char symbol;
    uint8_t rank;
    bool divides;
};
static constexpr operation operations[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): one row of OPERATOR_ROWS, as an operation
#define OPERATOR_ROW(kind, symbol, rank, divides) {symbol, rank, divides},
    OPERATOR_ROWS(OPERATOR_ROW)
#undef OPERATOR_ROW
};

// The last kind that is an operation: every kind up to it has a row, the end marker follows it.
static constexpr op_kind last_operation = static_cast<op_kind>(op_marker - 1);
static_assert(std::size(operations) == op_marker, "one row of `operations` per kind before the end marker");

[[maybe_unused]] static constexpr bool is_operation(op_kind kind) {
    return kind <= last_operation;
}

// The first kind that divides: the rows that divide come last, so one comparison tells them.
static constexpr op_kind first_dividing = [] {
    unsigned kind = 0;
    for (const operation &op : operations) {
        if (op.divides) {
            break;
        }
        kind++;
    }
    return static_cast<op_kind>(kind);
}();
static_assert(
    [] {
        bool dividing = false;
        for (const operation &op : operations) {
            if (dividing && !op.divides) {
                return false;
            }
            dividing = op.divides;
        }
        return true;
    }(),
    "the rows that divide come after every row that does not");

[[maybe_unused]] static constexpr bool divides(op_kind kind) {
    return kind >= first_dividing && is_operation(kind);
}

// Per byte, what it is as an operator: one load tells an operator, its priority and its
// operation, where a switch would be a jump that random text mispredicts.
static constexpr std::array<op_kind, 256> kinds = [] {
    std::array<op_kind, 256> table{};
    table.fill(op_unknown);
    unsigned kind = 0;
    for (const operation &op : operations) {
        table.at(static_cast<unsigned char>(op.symbol)) = static_cast<op_kind>(kind++);
    }
    table.at(end_marker) = op_marker;
    return table;
}();

[[maybe_unused]] static op_kind kind_of(char symbol) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): 256 entries, one per byte
    return kinds[static_cast<unsigned char>(symbol)];
}

[[maybe_unused]] static bool has_priority(char symbol) {
    return kind_of(symbol) != op_unknown;
}

// The rank of each operation, by its kind: found from the kind that the loop holds already, not
// looked up again by the symbol.
static constexpr std::array<uint8_t, op_marker> ranks = [] {
    std::array<uint8_t, op_marker> table{};
    unsigned kind = 0;
    for (const operation &op : operations) {
        table.at(kind++) = op.rank;
    }
    return table;
}();

[[maybe_unused]] static unsigned rank_of(op_kind kind) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): an operation's kind
    return ranks[kind];
}

// Priorities in 64 bits hold 10 * level + rank for every 32-bit level, however deep the brackets go.
static constexpr int64_t end_priority = -5; // below every operator read at level 0 or deeper

// The loop compares operators by their order: 4 * level + rank, and -2 for the end marker. For any
// two operators at any two levels that is the same comparison as of their priorities
// (10 * level + rank, and -5), as long as every rank is below the scale and the end marker's order
// lies between those of level -1 and level 0, as its priority does; a scale of 4 fits an address
// computation, where 10 needs a multiplication of its own.
static constexpr int64_t order_scale = 4;
static constexpr int64_t end_order = -2;
static constexpr unsigned max_rank = [] {
    unsigned highest = 0;
    for (const operation &op : operations) {
        highest = op.rank > highest ? op.rank : highest;
    }
    return highest;
}();
static_assert(max_rank < order_scale && -order_scale + max_rank < end_order && end_order < 0,
              "orders must rank as the priorities do: ranks below the scale, the end marker's order "
              "above every operator's at level -1 and below every operator's at level 0");
static_assert(max_rank < 10 && -10 + int64_t{max_rank} < end_priority && end_priority < 0,
              "priorities must rank operators within a level and across levels, and the end marker's "
              "must lie between level -1's and level 0's");
// An empty stack comes below everything, so any operator is pushed without a comparison; a symbol
// pushed unchecked on the empty stack comes above everything, so the next operator stops at it and
// finds that it has no priority.
static constexpr int64_t empty_order = INT64_MIN;
static constexpr int64_t unknown_order = INT64_MAX;

// The order of an operator of `kind` read at `level`.
[[maybe_unused]] static int64_t order_of(op_kind kind, int64_t level) {
    if (is_operation(kind)) [[likely]] {
        return order_scale * level + rank_of(kind);
    }
    return kind == op_marker ? end_order : unknown_order;
}

// The step of an operation: `left op right`, exact in 64 bits, where only a division by -1 can
// leave 32; a quotient is truncated toward zero. A dividing operation's right operand is not 0.
// No default: the compiler holds the cases to the kinds (-Wswitch), so a row without a step fails
// to build.
[[maybe_unused]] [[gnu::always_inline]] static constexpr int64_t step(op_kind kind, int32_t left,
                                                                      int32_t right) {
    switch (kind) {
    case op_plus:
        return int64_t{left} + right;
    case op_minus:
        return int64_t{left} - right;
    case op_times:
        return int64_t{left} * right;
    case op_divide:
        return right == -1 ? -int64_t{left} : left / right; // else in 32 bits, the faster division
    case op_marker:
    case op_unknown:
        break;
    }
    return 0; // no operation: operate never asks
}

// `exact` in `*result`, if it fits 32 bits.
[[maybe_unused]] [[gnu::always_inline]] static constexpr fault fits(int64_t exact, int32_t *result) {
    if (exact != static_cast<int32_t>(exact)) {
        return fault::overflow;
    }
    *result = static_cast<int32_t>(exact);
    return fault::none;
}

// `left op right` in `*result`, or the fault that stops it: no operation, a zero divisor, a
// result outside 32 bits.
[[maybe_unused]] static fault operate(int32_t left, int32_t right, op_kind kind, int32_t *result) {
    if (!is_operation(kind)) [[unlikely]] {
        return fault::no_operation;
    }
    if (divides(kind) && right == 0) {
        return fault::zero_divisor;
    }
    return fits(step(kind, left, right), result);
}

#endif
