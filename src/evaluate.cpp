// SPDX-License-Identifier: MIT
// The classic interface of evaluate.h on the plain form of the evaluator (plain.h): the three
// globals, and the steps process_operator, compute_priority and perform_operation, which a caller
// may call on their own and which the plain form's process calls for each operator, each priority
// and each reduction. In every build these steps are the plain form's; process itself takes the
// build's form (process.cpp).
#include <cstring>

#include "evaluate.h"
#include "failure.h"
#include "forms.h"
#include "llstack.h"
#include "operators.h"
#include "plain.h"

int32_t blevel = 0;
stack *numstack = nullptr;
stack *opstack = nullptr;

namespace plain {

// ---------------------------------------------------------------------------------------------
// The classic interface's run: the globals, the text split in place, and failures that end the
// process: its words on standard output and status 1, or, where operands are missing, the stack's
// assertion. It keeps no places, and reads every token as the rules read it.

struct classic_run {
    stack *nums;
    stack *ops;
    int32_t *level;  // cppcheck-suppress unusedStructMember ; the steps move it (plain.h)
    char *text;      // written into: a zero byte over the first space after each token
    const char *end; // cppcheck-suppress unusedStructMember ; the steps read up to it (plain.h)
};

// The run on the globals, over `text` (none for a step called on its own).
static classic_run on_globals(char *text) {
    return {.nums = numstack,
            .ops = opstack,
            .level = &blevel,
            .text = text,
            .end = text == nullptr ? nullptr : text + strlen(text)};
}

[[noreturn]] static bool fail(const classic_run & /*r*/, const failure &f) {
    exit_with_words(f);
}

// push_stack ends the process on an exhausted heap, as the other failures do.
static bool push(const classic_run & /*r*/, stack *s, stack_data data) {
    push_stack(s, data);
    return true;
}

// An operand for a reduction: on an empty stack, pop_stack's assertion ends the process.
static bool pop_operand(const classic_run &r, size_t /*place*/, int32_t *operand) {
    *operand = pop_stack(r.nums).num;
    return true;
}

// The value at the end: on an empty stack, top_stack's assertion ends the process.
static bool value_on_top(const classic_run &r, size_t /*end*/, int32_t *value) {
    *value = top_stack(r.nums).num;
    return true;
}

static bool look_up_priority(const classic_run & /*r*/, char symbol, int32_t level, size_t /*place*/,
                             int64_t *priority) {
    *priority = compute_priority(symbol, level);
    return true;
}

static bool apply(const classic_run & /*r*/, char symbol, int32_t left, int32_t right, size_t /*place*/,
                  int32_t *result) {
    *result = perform_operation(left, right, symbol);
    return true;
}

static bool hand_operator(const classic_run & /*r*/, char symbol, size_t /*place*/) {
    process_operator(symbol);
    return true;
}

static bool push_operator(const classic_run &r, op_entry op, size_t /*place*/) {
    return push(r, r.ops, stack_data{.op = op});
}

static op_entry pop_operator(const classic_run &r) {
    return pop_stack(r.ops).op;
}

static size_t place_of_top(const classic_run & /*r*/) {
    return 0;
}

static bool take_whole(const classic_run & /*r*/, const char * /*token*/, const char * /*end*/,
                       bool /*operand_due*/) {
    return true;
}

// The space after a token, when one follows it, becomes the token's zero byte; the scan goes on
// past it. (The text's own zero byte follows the last token.)
static const char *end_token(const classic_run &r, const char *token_end) {
    if (*token_end != ' ') {
        return token_end;
    }
    r.text[token_end - r.text] = '\0';
    return token_end + 1;
}

} // namespace plain

// ---------------------------------------------------------------------------------------------
// The entry and the steps.

int32_t plain_process(char *text) {
    plain::classic_run r = plain::on_globals(text);
    int32_t value = 0;
    plain::evaluate(r, &value); // any failure has ended the process
    return value;
}

void process_operator(char symbol) {
    plain::classic_run r = plain::on_globals(nullptr);
    plain::take_operator(r, symbol, 0);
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
