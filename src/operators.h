// SPDX-License-Identifier: MIT
// operators: what each character is as an operator, the priorities, and the arithmetic. One table
// lists the operations in the order of their kinds; everything else that depends on that order
// (the kind of each byte, the rank, the bound that tells an operation from the rest, the choice in
// `operate`) is derived from it or checked against it when the library is built. Internal to the
// library: both entries' files include it, each with its own copy of these static helpers.
#ifndef OPERATORS_H
#define OPERATORS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "failure.h"

static constexpr char end_marker = '$';

// What a character is as an operator. The operations come first, in the order of the table below,
// so that one bound tells them from the rest; sum, difference and product lead, as `operate`
// picks them from an array in that order.
enum op_kind : uint8_t {
    op_plus,
    op_minus,
    op_times,
    op_divide,
    op_marker,  // the end marker, which has a priority but no operation
    op_unknown, // every other character
};

// Each operation: its symbol, and its rank, which its priority adds to 10 * level.
struct operation {
    char symbol;
    uint8_t rank;
};
static constexpr operation operations[] = {
    {'+', 0}, // op_plus
    {'-', 0}, // op_minus
    {'*', 1}, // op_times
    {'/', 1}, // op_divide
};

// The last kind that is an operation: every kind up to it has a row above, the marker follows it.
static constexpr op_kind last_operation = op_divide;
static_assert(std::size(operations) == last_operation + 1 && op_marker == last_operation + 1,
              "one row of `operations` per kind up to last_operation, which the end marker follows");

[[maybe_unused]] static constexpr bool is_operation(op_kind kind) {
    return kind <= last_operation;
}

// One load tells an operator, its priority and its operation, where a switch would be a jump that
// random text mispredicts.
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

// The rank of an operation, computed rather than loaded: the operations come in pairs of equal
// rank. Checked against the table, so a new operation that breaks the pairs fails to build.
static constexpr unsigned rank_of(op_kind kind) {
    return unsigned{kind} >> 1U;
}
static_assert(
    [] {
        unsigned kind = 0;
        for (const operation &op : operations) {
            if (rank_of(static_cast<op_kind>(kind++)) != op.rank) {
                return false;
            }
        }
        return true;
    }(),
    "rank_of must give each operation the rank of its row in `operations`");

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
// An empty stack comes below everything, so any operator is pushed without a comparison; a symbol
// pushed unchecked on the empty stack comes above everything, so the next operator stops at it and
// finds that it has no priority.
static constexpr int64_t empty_order = INT64_MIN;
static constexpr int64_t unknown_order = INT64_MAX;

[[maybe_unused]] static int64_t order_of(op_kind kind, int64_t level) {
    if (is_operation(kind)) [[likely]] {
        return order_scale * level + rank_of(kind);
    }
    return kind == op_marker ? end_order : unknown_order;
}

// `left op right` in `*result`, the quotient truncated toward zero, or the fault that stops it.
// Sum, difference and product are all worked out exactly in 64 bits and one is picked by its place
// in an array: a choice by ?: may be compiled to jumps, which random text mispredicts. Only a
// division by -1 can leave 32 bits.
[[maybe_unused]] static fault operate(int32_t left, int32_t right, op_kind kind, int32_t *result) {
    static_assert(op_plus == 0 && op_minus == 1 && op_times == 2 && op_divide == 3 &&
                      last_operation == op_divide,
                  "operate works out + - * from an array in this order and / apart: a new operation "
                  "needs its own step here");
    int64_t exact = 0;
    if (kind == op_divide) {
        if (right == 0) {
            return fault::zero_divisor;
        }
        exact = right == -1 ? -int64_t{left} : left / right; // in 32 bits, the faster division
    } else if (!is_operation(kind)) [[unlikely]] {
        return fault::no_operation;
    } else {
        const std::array<int64_t, op_divide> results = {int64_t{left} + right, int64_t{left} - right,
                                                        int64_t{left} * right};
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): kind < op_divide here
        exact = results[kind];
    }
    if (exact != static_cast<int32_t>(exact)) {
        return fault::overflow;
    }
    *result = static_cast<int32_t>(exact);
    return fault::none;
}

#endif
