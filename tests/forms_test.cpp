// SPDX-License-Identifier: MIT
// What the fast form derives from the operator table (src/fast/orders.h), held to the plain form's
// steps: the kind of every byte, to the rows that src/operators.h has; the order of every pair of
// operators and the end marker, read at levels from one 32-bit edge to the other, to the
// comparison of their priorities by compute_priority; and the loop's arithmetic, to operate and
// perform_operation, for every operator, the end marker and an unknown symbol, on operands at the
// 32-bit edges. A build with the speed layer alone has the fast form.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "fast/orders.h"
#include "operators.h"
#include "support.h"

namespace {

// The symbols that have a priority: the table's, and the end marker.
std::vector<char> symbols_with_a_priority() {
    std::vector<char> symbols;
    std::transform(std::begin(operations), std::end(operations), std::back_inserter(symbols),
                   [](const operation &op) { return op.symbol; });
    symbols.push_back(end_marker);
    return symbols;
}

// What a symbol is as an operator, in one line: by the fast form's byte table, or by the table's
// rows themselves.
std::string by_the_byte_table(char symbol) {
    const op_kind kind = kind_of(symbol);
    if (!is_operation(kind)) {
        return std::string(kind == op_marker    ? "the end marker"
                           : kind == op_unknown ? "no operator"
                                                : "?") +
               (has_priority(symbol) ? ", with a priority" : "");
    }
    return "kind " + std::to_string(kind) + ", rank " + std::to_string(rank_of(kind)) +
           (divides(kind) ? ", divides" : "") + (has_priority(symbol) ? ", with a priority" : "");
}

std::string by_the_rows(char symbol) {
    const operation *row = operation_of(symbol);
    if (row == nullptr) {
        return symbol == end_marker ? "the end marker, with a priority" : "no operator";
    }
    return "kind " + std::to_string(row->kind) + ", rank " + std::to_string(row->rank) +
           (row->divides ? ", divides" : "") + ", with a priority";
}

TEST(Forms, EveryBytesKindIsItsRowsInTheTable) {
    for (int byte = 0; byte < 256; byte++) {
        const char symbol = static_cast<char>(byte);
        EXPECT_EQ(by_the_byte_table(symbol), by_the_rows(symbol)) << "byte " << byte;
    }
}

const int32_t levels[] = {INT32_MIN, INT32_MIN + 1, -2, -1, 0, 1, 2, 3, INT32_MAX - 1, INT32_MAX};

// `incoming` against `pending` at every pair of levels.
void expect_orders_compare_as_priorities(char incoming, char pending) {
    for (const int32_t incoming_level : levels) {
        for (const int32_t pending_level : levels) {
            const bool by_priority =
                compute_priority(incoming, incoming_level) <= compute_priority(pending, pending_level);
            const bool by_order =
                order_of(kind_of(incoming), incoming_level) <= order_of(kind_of(pending), pending_level);
            EXPECT_EQ(by_order, by_priority) << "at levels " << incoming_level << " and " << pending_level;
        }
    }
}

// Whether an incoming operator reduces a pending one is the one comparison that the priorities
// decide, and the orders must decide it the same way for every pair, at every pair of levels.
TEST(Forms, OrdersCompareAsThePrioritiesOfComputePriority) {
    const std::vector<char> symbols = symbols_with_a_priority();
    for (const char incoming : symbols) {
        for (const char pending : symbols) {
            SCOPED_TRACE(std::string(1, incoming) + " against " + pending);
            expect_orders_compare_as_priorities(incoming, pending);
        }
    }
}

// An unknown symbol on top stops every incoming operator, which then finds that it has no
// priority; an empty stack stops none.
TEST(Forms, AnUnknownTopStopsEveryOperatorAndAnEmptyStackNone) {
    EXPECT_EQ(order_of(kind_of(unknown_symbol()), 0), unknown_order);
    for (const char incoming : symbols_with_a_priority()) {
        SCOPED_TRACE(incoming);
        for (const int32_t level : levels) {
            const int64_t order = order_of(kind_of(incoming), level);
            EXPECT_TRUE(order <= unknown_order && order > empty_order) << "at level " << level;
        }
    }
}

const int32_t edges[] = {0,         1,
                         -1,        2,
                         -2,        7,
                         -7,        46340,
                         46341,     -46341,
                         32768,     65536,
                         -65536,    INT32_MAX - 1,
                         INT32_MAX, INT32_MIN + 1,
                         INT32_MIN};

// The loop's step for `symbol` on `left` and `right`, as the plain form's operate sees it: the
// same fault, and where there is none, the same result as perform_operation's.
void expect_the_same_step(char symbol, int32_t left, int32_t right) {
    int32_t plain = 0;
    const fault by_plain = operate(left, right, symbol, &plain);
    int32_t fast = 0;
    const fault by_fast = operate_in_loop(left, right, kind_of(symbol), &fast);
    EXPECT_EQ(static_cast<int>(by_fast), static_cast<int>(by_plain));
    if (by_plain == fault::none) {
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(perform_operation(left, right, symbol), plain);
    }
}

TEST(Forms, TheLoopsArithmeticIsPerformOperations) {
    std::vector<char> symbols = symbols_with_a_priority();
    symbols.push_back(unknown_symbol());
    for (const char symbol : symbols) {
        for (const int32_t left : edges) {
            for (const int32_t right : edges) {
                SCOPED_TRACE(std::to_string(left) + " " + symbol + " " + std::to_string(right));
                expect_the_same_step(symbol, left, right);
            }
        }
    }
}

} // namespace
