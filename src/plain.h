// SPDX-License-Identifier: MIT
// plain: the evaluator, plainly: the two-stack algorithm, its steps written once for both entries
// and in the order a reader meets them: the scan, the operator's step, the reduction, the tokens.
//
// The scan splits the text into tokens at runs of spaces and looks at each token's first character.
// A bracket moves the bracket level and never goes on a stack. Where an operand is due, the token
// is an operand and goes on the number stack. Anything else is an operator: while the operator on
// top of the operator stack has a priority at least its own (10 per level plus the operator's rank,
// both computed afresh on every pass), that one is reduced with the two operands under it, and then
// the incoming operator waits on the stack with the level it was read at. After the last token the
// end marker $, of the lowest priority, reduces whatever is left, and the value is on top of the
// number stack.
//
// Each step takes the entry's run `r`: its text (`text` up to `end` or a zero byte), its stacks
// (`nums`, `ops`) and its level (`*level`). What the entries do differently is the run's own
// functions, written after each entry's record: the classic interface's in evaluate.cpp, where
// look_up_priority and apply are compute_priority and perform_operation and a failure ends the
// process; the library call's in plain_reading.cpp, where a failure is handed back with its place.
// A step returns false once the run has failed. The fast form (fast/) is held to this one by the
// tests. Internal to the library.
#ifndef PLAIN_H
#define PLAIN_H

#include <cstddef>
#include <cstdint>

#include "failure.h"
#include "llstack.h"
#include "operators.h"
#include "trace.h"

namespace plain {

// ---------------------------------------------------------------------------------------------
// The scan: the whole evaluation of the run's text.

template <typename Run> bool evaluate(Run &r, int32_t *value) {
    bool expecting_operand = true; // brackets never change it
    const char *p = past_spaces(r, r.text);
    for (; !at_end(r, p); p = past_spaces(r, p)) {
        trace_between(p, *r.level, r.nums, r.ops);
        const char *const token = p;
        const char *const after = token_end(r, token);
        if (!take_whole(r, token, after, expecting_operand)) {
            return false;
        }
        bool ok = true;
        if (*token == '(' || *token == ')') {
            ok = move_level(r, token);
        } else if (expecting_operand) {
            ok = push_operand(r, token, after);
            expecting_operand = false;
        } else {
            ok = hand_operator(r, *token, place_of(r, token)); // by its first character alone
            expecting_operand = true;
        }
        if (!ok) {
            return false;
        }
        p = end_token(r, after);
    }
    trace_between(p, *r.level, r.nums, r.ops);
    if (!hand_operator(r, end_marker, 0)) { // the end marker is no token: no place of its own
        return false;
    }
    trace_between(nullptr, *r.level, r.nums, r.ops);
    return value_on_top(r, place_of(r, p), value);
}

// ---------------------------------------------------------------------------------------------
// The operator's step, for `symbol` read at `place`: every pending operator whose priority is at
// least that of `symbol` is reduced, top first (so operators of one priority associate to the
// left), then `symbol` waits at the current level. On an empty stack no priority is computed, so a
// character that is no operator is only rejected later, when it is on top in a comparison.

template <typename Run> bool take_operator(Run &r, char symbol, size_t place) {
    const op_entry incoming{symbol, *r.level};
    while (is_empty(r.ops) == 0) {
        const op_entry top = top_stack(r.ops).op;
        // The incoming priority first: where neither symbol has one, the incoming one is named.
        int64_t priority = 0;
        int64_t top_priority = 0;
        if (!look_up_priority(r, incoming.symbol, incoming.level, place, &priority) ||
            !look_up_priority(r, top.symbol, top.level, place_of_top(r), &top_priority)) {
            return false;
        }
        trace_compared(incoming, priority, top, top_priority);
        if (priority > top_priority) {
            break;
        }
        if (!reduce(r)) {
            return false;
        }
    }
    trace_waits(incoming);
    return push_operator(r, incoming, place);
}

// ---------------------------------------------------------------------------------------------
// The reduction: pops the right operand, then the left one, then the operator on top, and pushes
// the result of the operation.

template <typename Run> bool reduce(Run &r) {
    const size_t place = place_of_top(r);
    int32_t right = 0;
    int32_t left = 0;
    if (!pop_operand(r, place, &right) || !pop_operand(r, place, &left)) {
        return false;
    }
    const op_entry op = pop_operator(r);
    int32_t result = 0;
    if (!apply(r, op.symbol, left, right, place, &result)) {
        return false;
    }
    trace_reduced(op, left, right, result);
    return push(r, r.nums, stack_data{.num = result});
}

// ---------------------------------------------------------------------------------------------
// Tokens: where they are, brackets, operands.

// Whether the text ends at `p`: at its end, or at a zero byte.
template <typename Run> bool at_end(const Run &r, const char *p) {
    return p == r.end || *p == '\0';
}

template <typename Run> const char *past_spaces(const Run &r, const char *p) {
    while (p != r.end && *p == ' ') {
        p++;
    }
    return p;
}

// The end of the token at `p`: the first space, zero byte or the end of the text after it.
template <typename Run> const char *token_end(const Run &r, const char *p) {
    while (!at_end(r, p) && *p != ' ') {
        p++;
    }
    return p;
}

// Where `p` lies in the text: a failure names its token so.
template <typename Run> size_t place_of(const Run &r, const char *p) {
    return static_cast<size_t>(p - r.text);
}

// A bracket moves the level by one, and never leaves 32 bits. A ")" with none open is a failure:
// below level 0 an operator would rank under the end marker, never be reduced, and the run would
// end with a wrong value. (A caller of the classic interface may still set the level below 0.)
template <typename Run> bool move_level(Run &r, const char *token) {
    const char bracket = *token;
    const bool opens = bracket == '(';
    const int32_t level = *r.level;
    if (opens ? level == INT32_MAX : level == 0 || level == INT32_MIN) {
        return fail(r, {.kind = fault::bracket_level, .offset = place_of(r, token), .symbol = bracket});
    }
    *r.level = opens ? level + 1 : level - 1;
    return true;
}

// The white space that the C library's integer conversion skips before a number, less the space
// itself, which never occurs inside a token: '\t' '\n' '\v' '\f' '\r'.
inline bool is_blank(char c) {
    return c >= '\t' && c <= '\r';
}

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The operand token from `token` to `end`, converted as atoi converts it (blanks, one optional
// sign, then the digits up to the first other byte; no digits give 0) and pushed. A value outside
// 32 bits is a failure, whose words quote the whole token.
template <typename Run> bool push_operand(Run &r, const char *token, const char *end) {
    const char *p = token;
    while (p != end && is_blank(*p)) {
        p++;
    }
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        p++;
    }
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (; p != end && is_digit(*p); p++) {
        magnitude = 10 * magnitude + (*p - '0');
        if (magnitude > limit) {
            return fail(r, {.kind = fault::operand_range,
                            .token = token,
                            .token_length = static_cast<size_t>(end - token),
                            .offset = place_of(r, token)});
        }
    }
    return push(r, r.nums, stack_data{.num = static_cast<int32_t>(negative ? -magnitude : magnitude)});
}

} // namespace plain

#endif
