// SPDX-License-Identifier: MIT
// The library call's reading on the plain form of the evaluator (plain.h): the text read where it
// lies, on stacks of its own, every failure handed back with the place of the token it is about;
// strictly when asked.
#include "forms.h"
#include "llstack.h"
#include "llstack_storage.h"
#include "operators.h"
#include "places.h"
#include "plain.h"
#include "sizes.h"
#include "whole.h"

namespace plain {

// ---------------------------------------------------------------------------------------------
// The library call's run: stacks and a level of its own, the caller's text left as it is, the
// place where each pending operator was read, and a failure that waits in `*failed` for the
// reading's ending.

struct text_run {
    stack *nums;
    stack *ops;
    int32_t *level;      // cppcheck-suppress unusedStructMember ; the steps move it (plain.h)
    const char *text;    // cppcheck-suppress unusedStructMember ; the steps place tokens by it
    const char *end;     // cppcheck-suppress unusedStructMember ; the steps read up to it
    place_stack *places; // one per pending operator, bottom first
    failure *failed;
    bool strict; // every token must be whole
};

static bool fail(const text_run &r, const failure &f) {
    *r.failed = f;
    return false;
}

static bool push(const text_run &r, stack *s, stack_data data) {
    return try_push_stack(s, data) || fail(r, {.kind = fault::no_memory});
}

// An operand for the operator read at `place`.
static bool pop_operand(const text_run &r, size_t place, int32_t *operand) {
    if (is_empty(r.nums) != 0) {
        return fail(r, {.kind = fault::missing_operand, .offset = place});
    }
    *operand = pop_stack(r.nums).num;
    return true;
}

// The value at the end; `end` is where the text ended, the place of a text with no operand at all.
static bool value_on_top(const text_run &r, size_t end, int32_t *value) {
    if (is_empty(r.nums) != 0) {
        return fail(r, {.kind = fault::no_operand, .offset = end});
    }
    *value = top_stack(r.nums).num;
    return true;
}

// The priority of `symbol` read at `level`, by the operator read at `place`.
static bool look_up_priority(const text_run &r, char symbol, int32_t level, size_t place, int64_t *priority) {
    const fault f = priority_of(symbol, level, priority);
    return f == fault::none || fail(r, {.kind = f, .offset = place, .symbol = symbol});
}

// `left symbol right`, for the operator read at `place`.
static bool apply(const text_run &r, char symbol, int32_t left, int32_t right, size_t place,
                  int32_t *result) {
    const fault f = operate(left, right, symbol, result);
    return f == fault::none ||
           fail(r, {.kind = f, .offset = place, .left = left, .right = right, .symbol = symbol});
}

static bool hand_operator(text_run &r, char symbol, size_t place) {
    return take_operator(r, symbol, place);
}

static bool push_operator(const text_run &r, op_entry op, size_t place) {
    return push(r, r.ops, stack_data{.op = op}) &&
           (push_place(r.places, place) || fail(r, {.kind = fault::no_memory}));
}

static op_entry pop_operator(const text_run &r) {
    pop_place(r.places);
    return pop_stack(r.ops).op;
}

static size_t place_of_top(const text_run &r) {
    return top_place(r.places);
}

// A token from `token` to `end`, read where an operand is due or not: the strict reading refuses it
// unless it is whole, at its first byte that is not, its words quoting the whole token.
static bool take_whole(const text_run &r, const char *token, const char *end, bool operand_due) {
    if (!r.strict) {
        return true;
    }
    const char *const not_whole = first_not_whole(token, end, operand_due);
    return not_whole == nullptr || fail(r, {.kind = fault::malformed,
                                            .token = token,
                                            .token_length = static_cast<size_t>(end - token),
                                            .offset = place_of(r, not_whole)});
}

// The text stays as it is: the scan goes on at the token's end.
static const char *end_token(const text_run & /*r*/, const char *token_end) {
    return token_end;
}

} // namespace plain

// ---------------------------------------------------------------------------------------------
// The entry: the stacks' first nodes and the first places in this frame.

bool plain_reading(std::string_view text, eval_rules rules, int32_t *value, failure *failed) {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums{};
    stack ops{};
    init_stacks_on(&nums, num_nodes, &ops, op_nodes);
    place_stack places; // NOLINT(cppcoreguidelines-pro-type-member-init): init_places sets it
    init_places(&places);
    int32_t level = 0;
    plain::text_run r{.nums = &nums,
                      .ops = &ops,
                      .level = &level,
                      .text = text.data(),
                      .end = text.data() + text.size(),
                      .places = &places,
                      .failed = failed,
                      .strict = rules == eval_rules::strict};
    const bool ok = plain::evaluate(r, value);
    release_places(&places);
    release_storage(&nums);
    release_storage(&ops);
    return ok;
}
