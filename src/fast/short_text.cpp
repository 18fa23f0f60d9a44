// SPDX-License-Identifier: MIT
// The fast form's reading of a short text (fast.h): read whole, from a copy, on stacks whose
// first nodes are in the frame, with the loop inlined, so that the machine lives in that frame's
// registers and is never copied. A reduction's failure, which the loop does not place, is placed
// by reading back from where the loop stopped, rather than by a second reading of the whole text.
#include <cstring>

#include "../llstack_storage.h"
#include "../sizes.h"
#include "fast.h"
#include "machine.h"

// Copies `n` bytes: up to 16 in two moves that may overlap, where a call of memcpy and its choice
// of method cost about as much as the copy; more by memcpy.
EVALUATE_INLINE static void copy_short(char *to, const char *from, size_t n) {
    if (n > 16) {
        memcpy(to, from, n);
    } else if (n >= 8) {
        memcpy(to, from, 8);
        memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        memcpy(to, from, 4);
        memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; i++) {
            to[i] = from[i];
        }
    }
}

// The place of a reduction's failure, read back in `copy` from where the loop stopped: `stop`, the
// incoming operator's token or the end of the text. The failing operator is the top of the
// operator stack, and the orders on that stack rise strictly from the bottom (an operator is
// pushed only once every pending one of at least its order is reduced), so it is the last operator
// before the stop whose order is `order`, its own. Going back, a bracket token moves the level the
// other way, and the other tokens take turns as operands and operators: `operator_before` says
// which the one just before the stop is, and `level` is the level at the stop.
static size_t place_back(const char *copy, const char *stop, bool operator_before, int64_t level,
                         int64_t order) {
    bool is_operator = operator_before;
    for (const char *end = stop; end > copy;) {
        while (end > copy && end[-1] == ' ') {
            end--;
        }
        const char *token = end;
        while (token > copy && token[-1] != ' ') {
            token--;
        }
        if (*token == '(') {
            level--;
        } else if (*token == ')') {
            level++;
        } else {
            if (is_operator && order_of(kind_of(*token), level) == order) {
                return static_cast<size_t>(token - copy);
            }
            is_operator = !is_operator;
        }
        end = token;
    }
    return 0; // never: the failing operator was read before the stop
}

// Places `*failed`, the failure of a reading of `text` from `copy` whose loop stopped at `stopped`,
// `expecting_operand`, at `level`, with an operator of order `top_order` on top: the failure of the
// token in hand where that token lies, a reduction's by reading back. Out of line, so that the loop
// is allocated its registers without it.
[[gnu::cold]] [[gnu::noinline]] static void place_failure(failure *failed, std::string_view text,
                                                          const char *copy, const char *stopped,
                                                          bool expecting_operand, int64_t level,
                                                          int64_t top_order) {
    if (failed->token != nullptr) {
        place_token(failed, static_cast<size_t>(failed->token - copy), text);
    } else if (failed->offset == unplaced) {
        const bool at_end = failed->incoming == nullptr;
        failed->offset = place_back(copy, at_end ? stopped : failed->incoming, at_end && expecting_operand,
                                    level, top_order);
    }
}

// The frame holds the copy and the frame nodes: each of the two functions below that run it is out
// of line (fast.h), so that the loop is allocated registers for one reading alone.
template <typename Mode>
EVALUATE_INLINE static bool read_short_as(std::string_view text, int32_t *value, failure *failed) {
    char copy[short_buffer];
    copy_short(copy, text.data(), text.size());
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): the copy holds short_text and one
    copy[text.size()] = '\0';
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): init_stacks_on sets every field, where
    stack nums; // zeros first would be work for every call
    stack ops;  // NOLINT(cppcoreguidelines-pro-type-member-init): as nums
    init_stacks_on(&nums, num_nodes, &ops, op_nodes);
    machine m = hold_machine(&nums, &ops, 0, failed);
    Mode mode;
    bool expecting_operand = true;
    // Fresh stacks: operands cover operators, so the reductions need no check.
    const char *const stopped = scan_tokens<false>(m, mode, copy, expecting_operand);
    const bool ok =
        stopped != nullptr && finish(m, mode, expecting_operand, static_cast<size_t>(stopped - copy), value);
    if (!ok) [[unlikely]] {
        place_failure(failed, text, copy, stopped, expecting_operand, m.level, m.top_order);
    }
    if (nums.blocks != nullptr) {
        release_storage(&nums);
    }
    if (ops.blocks != nullptr) {
        release_storage(&ops);
    }
    return ok;
}

[[gnu::noinline]] bool read_short(std::string_view text, int32_t *value, failure *failed) {
    return read_short_as<text_mode<false>>(text, value, failed);
}

[[gnu::noinline]] bool read_short_strictly(std::string_view text, int32_t *value, failure *failed) {
    return read_short_as<text_mode<true>>(text, value, failed);
}
