// SPDX-License-Identifier: MIT
// What the fast form derives from the operator table (src/fast/orders.h), held to the plain form's
// steps: the kind of every byte, to the rows that src/operators.h has; the order of every pair of
// operators and the end marker, read at levels from one 32-bit edge to the other, to the
// comparison of their priorities by compute_priority; and the loop's arithmetic, to operate and
// perform_operation, for every operator, the end marker and an unknown symbol, on operands at the
// 32-bit edges. A build with the speed layer alone has the fast form.
#include <cstdint>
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
    for (const operation &op : operations) {
        symbols.push_back(op.symbol);
    }
    symbols.push_back(end_marker);
    return symbols;
}

TEST(Forms, EveryBytesKindIsItsRowsInTheTable) {
    for (int byte = 0; byte < 256; byte++) {
        const char symbol = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        const operation *row = operation_of(symbol);
        const op_kind kind = kind_of(symbol);
        if (row != nullptr) {
            EXPECT_EQ(kind, row->kind);
            EXPECT_TRUE(is_operation(kind));
            EXPECT_EQ(rank_of(kind), row->rank);
            EXPECT_EQ(divides(kind), row->divides);
        } else {
            EXPECT_EQ(kind, symbol == end_marker ? op_marker : op_unknown);
            EXPECT_FALSE(is_operation(kind));
        }
        EXPECT_EQ(has_priority(symbol), row != nullptr || symbol == end_marker);
    }
}

const int32_t levels[] = {INT32_MIN, INT32_MIN + 1, -2, -1, 0, 1, 2, 3, INT32_MAX - 1, INT32_MAX};

// Whether an incoming operator reduces a pending one is the one comparison that the priorities
// decide, and the orders must decide it the same way for every pair, at every pair of levels.
TEST(Forms, OrdersCompareAsThePrioritiesOfComputePriority) {
    const std::vector<char> symbols = symbols_with_a_priority();
    for (const char incoming : symbols) {
        for (const char pending : symbols) {
            for (const int32_t incoming_level : levels) {
                for (const int32_t pending_level : levels) {
                    SCOPED_TRACE(std::string(1, incoming) + " at level " + std::to_string(incoming_level) +
                                 " against " + pending + " at level " + std::to_string(pending_level));
                    const bool by_priority = compute_priority(incoming, incoming_level) <=
                                             compute_priority(pending, pending_level);
                    const bool by_order = order_of(kind_of(incoming), incoming_level) <=
                                          order_of(kind_of(pending), pending_level);
                    EXPECT_EQ(by_order, by_priority);
                }
            }
        }
    }
    // An unknown symbol on top stops every incoming operator, which then finds it has no priority;
    // an empty stack stops none.
    EXPECT_EQ(order_of(kind_of(unknown_symbol()), 0), unknown_order);
    for (const char incoming : symbols) {
        for (const int32_t level : levels) {
            EXPECT_LE(order_of(kind_of(incoming), level), unknown_order);
            EXPECT_GT(order_of(kind_of(incoming), level), empty_order);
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

// The loop's step for `symbol`, as the plain form's operate sees it: the same fault, and where
// there is none, the same result as perform_operation's.
TEST(Forms, TheLoopsArithmeticIsPerformOperations) {
    std::vector<char> symbols = symbols_with_a_priority();
    symbols.push_back(unknown_symbol());
    for (const char symbol : symbols) {
        for (const int32_t left : edges) {
            for (const int32_t right : edges) {
                SCOPED_TRACE(std::to_string(left) + " " + symbol + " " + std::to_string(right));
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
        }
    }
}

} // namespace
