// SPDX-License-Identifier: MIT
// The evaluator, plainly: the two-stack algorithm as its steps are named, for both entries.
//
// `process` splits the text into tokens at runs of spaces and looks at each token's first
// character. A bracket moves the bracket level and never goes on a stack. Where an operand is due,
// the token is an operand, and goes on the number stack. Anything else is an operator, which goes
// to `process_operator`: while the operator on top of the operator stack has a priority at least
// its own (`compute_priority`, 10 per level plus the operator's rank, both priorities computed
// afresh on every pass), that one is reduced (`perform_operation` on the two operands under it),
// and then the incoming operator waits on the stack with the level it was read at. After the last
// token the end marker $, of the lowest priority, reduces whatever is left, and the value is on top
// of the number stack.
//
// The library call runs the same steps on stacks of its own. Where the two entries differ is the
// one section below that says so; every step above and below it is the same for both. The fast
// form of the evaluator (fast/) is held to this one by the tests.
#include <cstring>

#include "evaluate.h"
#include "failure.h"
#include "llstack.h"
#include "llstack_storage.h"
#include "operators.h"
#include "places.h"
#include "plain.h"
#include "sizes.h"
#include "trace.h"
#include "whole.h"

int32_t blevel = 0;
stack *numstack = nullptr;
stack *opstack = nullptr;

// ---------------------------------------------------------------------------------------------
// What the two entries do differently, and nothing else.
//
//                 the classic interface (process)        the library call (evaluate_text)
//   the state     the globals numstack, opstack, blevel  stacks of its own, their first nodes in
//                                                        its frame, and a level of its own
//   the text      split in place: a zero byte over the   a view of the caller's, left as it is
//                 first space after each token
//   an operator   handed to process_operator, which      the same steps, with the place where
//                 computes with the exported steps       each pending operator was read
//   a failure     its message on standard output and     handed back, with the place of the
//                 status 1; missing operands end in the  token it is about: the one in hand, or
//                 stack's assertion                      the pending operator
//   a token       read by its first character, an        the same, or, when it reads strictly,
//                 operand as atoi reads it               refused unless it is whole
struct run {
    stack *nums;
    stack *ops;
    int32_t *level;
    const char *text;    // its first byte, from which places are counted
    char *cut;           // the classic interface's text, split in place; null for a view
    failure *failed;     // where the library call's failure goes; null for the classic interface
    place_stack *places; // the library call's: where each pending operator was read
    bool strict;         // the library call's strict reading: every token must be whole
};

static bool classic(const run &r) {
    return r.failed == nullptr;
}

// The step fails with `f`: for the classic interface the process ends here, for the library call
// the failure waits for its ending. Returns false, for the step's own `return`.
static bool fail(const run &r, const failure &f) {
    if (classic(r)) {
        exit_with_words(f);
    }
    *r.failed = f;
    return false;
}

// The priority of `symbol` read at `level`, which was read at `place`.
static bool look_up_priority(const run &r, char symbol, int32_t level, size_t place, int64_t *priority) {
    if (classic(r)) {
        *priority = compute_priority(symbol, level);
        return true;
    }
    const fault f = priority_of(symbol, level, priority);
    return f == fault::none || fail(r, {.kind = f, .offset = place, .symbol = symbol});
}

// `left op right`, for the operator `op` read at `place`.
static bool apply(const run &r, op_entry op, int32_t left, int32_t right, size_t place, int32_t *result) {
    if (classic(r)) {
        *result = perform_operation(left, right, op.symbol);
        return true;
    }
    const fault f = operate(left, right, op.symbol, result);
    return f == fault::none ||
           fail(r, {.kind = f, .offset = place, .left = left, .right = right, .symbol = op.symbol});
}

// push_stack ends the process on an exhausted heap, as the classic interface's failures do.
static bool push(const run &r, stack *s, stack_data data) {
    if (classic(r)) {
        push_stack(s, data);
        return true;
    }
    return try_push_stack(s, data) || fail(r, {.kind = fault::no_memory});
}

// An operand for the operator read at `place`; on an empty stack pop_stack's assertion ends the
// classic interface.
static bool pop_operand(const run &r, size_t place, int32_t *operand) {
    if (!classic(r) && is_empty(r.nums) != 0) {
        return fail(r, {.kind = fault::missing_operand, .offset = place});
    }
    *operand = pop_stack(r.nums).num;
    return true;
}

// Where the top operator was read; the classic interface keeps no places.
static size_t place_of_top(const run &r) {
    return classic(r) ? 0 : top_place(r.places);
}

static bool push_operator(const run &r, op_entry op, size_t place) {
    if (!push(r, r.ops, stack_data{.op = op})) {
        return false;
    }
    return classic(r) || push_place(r.places, place) || fail(r, {.kind = fault::no_memory});
}

static op_entry pop_operator(const run &r) {
    if (!classic(r)) {
        pop_place(r.places);
    }
    return pop_stack(r.ops).op;
}

static bool take_operator(run &r, char symbol, size_t place);

// A token from `token` to `end`, read where an operand is due or not: the strict reading refuses it
// unless it is whole, at its first byte that is not, its words quoting the whole token.
static bool take_whole(const run &r, const char *token, const char *end, bool operand_due) {
    if (!r.strict) {
        return true;
    }
    const char *const not_whole = first_not_whole(token, end, operand_due);
    return not_whole == nullptr || fail(r, {.kind = fault::malformed,
                                            .token = token,
                                            .token_length = static_cast<size_t>(end - token),
                                            .offset = static_cast<size_t>(not_whole - r.text)});
}

// The operator read at `token`, or the end marker (`token` null): the classic interface hands it to
// the exported process_operator.
static bool hand_operator(run &r, char symbol, const char *token) {
    if (classic(r)) {
        process_operator(symbol);
        return true;
    }
    return take_operator(r, symbol, token == nullptr ? 0 : static_cast<size_t>(token - r.text));
}

// Past the space after a token, when one follows it; the classic interface first writes a zero
// byte over it.
static const char *past_token(const run &r, const char *token_end, const char *end) {
    if (token_end == end || *token_end != ' ') {
        return token_end;
    }
    if (r.cut != nullptr) {
        r.cut[token_end - r.text] = '\0';
    }
    return token_end + 1;
}

// The value, on top of the number stack. `end` is where the text ended, the place of a text with
// no operand at all; for the classic interface top_stack's assertion ends that one.
static bool value_on_top(const run &r, size_t end, int32_t *value) {
    if (!classic(r) && is_empty(r.nums) != 0) {
        return fail(r, {.kind = fault::no_operand, .offset = end});
    }
    *value = top_stack(r.nums).num;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operators: reduction, and the incoming operator.

// Pops the right operand, then the left one, then the operator on top, and pushes the result of
// the operation.
static bool reduce(run &r) {
    const size_t place = place_of_top(r);
    int32_t right = 0;
    int32_t left = 0;
    if (!pop_operand(r, place, &right) || !pop_operand(r, place, &left)) {
        return false;
    }
    const op_entry op = pop_operator(r);
    int32_t result = 0;
    if (!apply(r, op, left, right, place, &result)) {
        return false;
    }
    trace_reduced(op, left, right, result);
    return push(r, r.nums, stack_data{.num = result});
}

// process_operator's steps for `symbol`, read at `place`: every pending operator whose priority is
// at least that of `symbol` is reduced, top first (so operators of one priority associate to the
// left), then `symbol` waits at the current level. On an empty stack no priority is computed, so a
// character that is no operator is only rejected later, when it is on top in a comparison.
static bool take_operator(run &r, char symbol, size_t place) {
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
// Tokens: where they are, brackets, operands.

// Whether the text ends at `p`: at the end of its bytes, or at a zero byte.
static bool at_end(const char *p, const char *end) {
    return p == end || *p == '\0';
}

static const char *past_spaces(const char *p, const char *end) {
    while (p != end && *p == ' ') {
        p++;
    }
    return p;
}

// The end of the token at `p`: the first space, zero byte or the end of the text after it.
static const char *token_end(const char *p, const char *end) {
    while (!at_end(p, end) && *p != ' ') {
        p++;
    }
    return p;
}

// A bracket moves the level by one, and never leaves 32 bits. A ")" with none open is a failure:
// below level 0 an operator would rank under the end marker, never be reduced, and the run would
// end with a wrong value. (A caller of the classic interface may still set the level below 0.)
static bool move_level(run &r, const char *token) {
    const char bracket = *token;
    const bool opens = bracket == '(';
    const int32_t level = *r.level;
    if (opens ? level == INT32_MAX : level == 0 || level == INT32_MIN) {
        return fail(
            r,
            {.kind = fault::bracket_level, .offset = static_cast<size_t>(token - r.text), .symbol = bracket});
    }
    *r.level = opens ? level + 1 : level - 1;
    return true;
}

// The white space that the C library's integer conversion skips before a number, less the space
// itself, which never occurs inside a token: '\t' '\n' '\v' '\f' '\r'.
static bool is_blank(char c) {
    return c >= '\t' && c <= '\r';
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The operand token from `token` to `end`, converted as atoi converts it (blanks, one optional
// sign, then the digits up to the first other byte; no digits give 0) and pushed. A value outside
// 32 bits is a failure, whose words quote the whole token.
static bool push_operand(run &r, const char *token, const char *end) {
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
                            .offset = static_cast<size_t>(token - r.text)});
        }
    }
    return push(r, r.nums, stack_data{.num = static_cast<int32_t>(negative ? -magnitude : magnitude)});
}

// ---------------------------------------------------------------------------------------------
// The scan: the whole evaluation of a text, from `p` up to `end` or a zero byte before it.

static bool evaluate(run &r, const char *p, const char *end, int32_t *value) {
    bool expecting_operand = true; // brackets never change it
    for (p = past_spaces(p, end); !at_end(p, end); p = past_spaces(p, end)) {
        trace_between(p, *r.level, r.nums, r.ops);
        const char *const token = p;
        const char *const after = token_end(token, end);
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
            ok = hand_operator(r, *token, token); // by its first character alone
            expecting_operand = true;
        }
        if (!ok) {
            return false;
        }
        p = past_token(r, after, end);
    }
    trace_between(p, *r.level, r.nums, r.ops);
    const auto text_end = static_cast<size_t>(p - r.text);
    if (!hand_operator(r, end_marker, nullptr)) {
        return false;
    }
    trace_between(nullptr, *r.level, r.nums, r.ops);
    return value_on_top(r, text_end, value);
}

// ---------------------------------------------------------------------------------------------
// The entries.

// The classic interface's run: the globals, failures that end the process, and `text`, when there
// is one, split in place.
static run classic_run(char *text) {
    return {numstack, opstack, &blevel, text, text, nullptr, nullptr, false};
}

int32_t plain_process(char *text) {
    run r = classic_run(text);
    int32_t value = 0;
    evaluate(r, text, text + strlen(text), &value); // any failure has ended the process
    return value;
}

void process_operator(char symbol) {
    run r = classic_run(nullptr);
    take_operator(r, symbol, 0);
}

int64_t compute_priority(char symbol, int32_t level) {
    int64_t priority = 0;
    const fault f = priority_of(symbol, level, &priority);
    if (f != fault::none) {
        exit_with_words({.kind = f, .symbol = symbol});
    }
    return priority;
}

int32_t perform_operation(int32_t left, int32_t right, char symbol) {
    int32_t result = 0;
    const fault f = operate(left, right, symbol, &result);
    if (f != fault::none) {
        exit_with_words({.kind = f, .left = left, .right = right, .symbol = symbol});
    }
    return result;
}

// The library call's stacks and places: their first nodes and places in this frame.
reading plain_reading(std::string_view text, eval_rules rules) {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums{};
    stack ops{};
    init_stack_on(&nums, num_nodes, frame_nodes);
    init_stack_on(&ops, op_nodes, frame_nodes);
    place_stack places; // NOLINT(cppcoreguidelines-pro-type-member-init): init_places sets it
    init_places(&places);
    int32_t level = 0;
    reading result;
    run r{&nums, &ops, &level, text.data(), nullptr, &result.failed, &places, rules == eval_rules::strict};
    result.ok = evaluate(r, text.data(), text.data() + text.size(), &result.value);
    release_places(&places);
    release_storage(&nums);
    release_storage(&ops);
    return result;
}
