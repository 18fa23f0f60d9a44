// SPDX-License-Identifier: MIT
// orders: what the fast form derives from the operator table (../operators.h) for its loop, all of
// it for speed: a byte's kind by one load, the operators' orders, a scale of priorities that an
// address computation makes, and the arithmetic without a jump on the operator. A test holds each
// of these to the plain form's compute_priority and perform_operation. Internal to the library:
// each file that includes it has its own copy of these static helpers.
#ifndef FAST_ORDERS_H
#define FAST_ORDERS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "../failure.h"
#include "../llstack.h"
#include "../operators.h"

// The last kind that is an operation: every kind up to it has a row, the end marker follows it.
static constexpr op_kind last_operation = static_cast<op_kind>(op_marker - 1);
static_assert(std::size(operations) == op_marker, "one row of `operations` per kind before the end marker");
static_assert(
    [] {
        unsigned kind = 0;
        for (const operation &op : operations) {
            if (op.kind != kind++) {
                return false;
            }
        }
        return true;
    }(),
    "the rows stand in the order of their kinds");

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
    for (const operation &op : operations) {
        table.at(static_cast<unsigned char>(op.symbol)) = op.kind;
    }
    table.at(static_cast<unsigned char>(end_marker)) = op_marker;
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
    for (const operation &op : operations) {
        table.at(op.kind) = op.rank;
    }
    return table;
}();

// Whether the rows come in pairs of one rank, the first pair of rank 0: then an operation's rank is
// its kind halved, computed where a load from the table of ranks would wait on memory.
static constexpr bool ranks_in_pairs =
    std::ranges::all_of(operations, [](const operation &op) { return op.rank == op.kind / 2U; });

[[maybe_unused]] static unsigned rank_of(op_kind kind) {
    if constexpr (ranks_in_pairs) {
        return unsigned{kind} >> 1U;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): an operation's kind
    return ranks[kind];
}

// The loop compares operators by their order: order_scale per level plus the rank, and end_order
// for the end marker. For any two operators at any two levels that is the same comparison as of
// their priorities, as long as every rank is below the scale and the end marker's order lies
// between those of level -1 and level 0, as its priority does; a scale of 4 fits an address
// computation, where level_priority needs a multiplication of its own.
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

// The order of an operator of `kind` read at `level`.
[[maybe_unused]] static int64_t order_of(op_kind kind, int64_t level) {
    if (is_operation(kind)) [[likely]] {
        return order_scale * level + rank_of(kind);
    }
    return kind == op_marker ? end_order : unknown_order;
}

// Whether there are at least as many operands as operators on the stacks. Then every reduction
// in the scanning loop finds both its operands: an operator only arrives after an operand, and a
// reduction turns two operands and an operator into one operand, so at each operator the operands
// outnumber the operators. Fresh state is such, and so is what an evaluation leaves; only stacks
// filled by hand may not be.
[[maybe_unused]] static bool operands_cover_operators(const stack_node *nums, const stack_node *ops) {
    for (; ops != nullptr; ops = ops->next, nums = nums->next) {
        if (nums == nullptr) {
            return false;
        }
    }
    return true;
}

// `exact` in `*result`, if it fits 32 bits.
[[maybe_unused]] [[gnu::always_inline]] static inline fault fits_in_loop(int64_t exact, int32_t *result) {
    if (exact != static_cast<int32_t>(exact)) {
        return fault::overflow;
    }
    *result = static_cast<int32_t>(exact);
    return fault::none;
}

// The operations that do not divide, each worked out by the table's step with its kind known when
// compiling, so that no switch is left; the result of `kind` picked by its place in an array.
template <size_t... k>
[[gnu::always_inline]] inline int64_t worked_out(op_kind kind, int32_t left, int32_t right,
                                                 std::index_sequence<k...> /*rows*/) {
    const int64_t results[] = {step(static_cast<op_kind>(k), left, right)...};
    // An index of the array's own type: an index of the enumeration's makes the loop's code worse.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): `kind` is one of these rows
    return results[static_cast<size_t>(kind)];
}

// A dividing operation's step, its own alone: a quotient costs more than a branch. In 32 bits
// where it fits them, which is faster than in 64: only a division by -1 leaves them.
[[gnu::always_inline]] inline int64_t dividing_step(op_kind kind, int32_t left, int32_t right) {
    if (kind == op_divide) {
        return right == -1 ? -int64_t{left} : left / right;
    }
    return step(kind, left, right);
}

// operate, for the loop: the operations that do not divide all worked out at once, as worked_out
// does, where the switch of `step` is a jump on the operator that random text mispredicts; an
// operation that divides keeps its branch.
[[maybe_unused]] [[gnu::always_inline]] inline fault operate_in_loop(int32_t left, int32_t right,
                                                                     op_kind kind, int32_t *result) {
    if (kind < first_dividing) [[likely]] {
        return fits_in_loop(worked_out(kind, left, right, std::make_index_sequence<first_dividing>{}),
                            result);
    }
    if (!is_operation(kind)) [[unlikely]] {
        return fault::no_operation;
    }
    if (right == 0) {
        return fault::zero_divisor;
    }
    return fits_in_loop(dividing_step(kind, left, right), result);
}

#endif
