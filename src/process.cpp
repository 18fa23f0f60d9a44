// SPDX-License-Identifier: MIT
// The classic interface: `process` and the operations under it, on the three globals. Its errors
// end the process: a message on standard output and status 1, or the stack's assertion.
#include <cstdio>
#include <cstdlib>

#include "evaluate.h"
#include "failure.h"
#include "operators.h"
#include "scan.h"
#include "speed.h"

int32_t blevel = 0;
stack *numstack = nullptr;
stack *opstack = nullptr;

// Every fatal ending of the classic interface. The message is written by its length, not with
// printf's int count: a quoted token can be longer than that holds, and a symbol can be a zero
// byte. Missing operands end in the stack's own assertion, from the operation that meets them.
[[noreturn]] [[gnu::cold]] static void fail(const failure &f) {
    if (f.kind == fault::missing_operand) {
        while (true) { // the right operand goes first, then the missing left one asserts
            pop_stack(numstack);
        }
    }
    if (f.kind == fault::no_operand) {
        top_stack(numstack); // empty: asserts
    }
    const description d = describe(f);
    fwrite(d.head, 1, d.head_length, stdout);
    if (d.quoted_length > 0) {
        fwrite(d.quoted, 1, d.quoted_length, stdout);
    }
    fputs(" \n", stdout);
    exit(1);
}

int64_t compute_priority(char symbol, int32_t level) {
    const op_kind kind = kind_of(symbol);
    if (kind == op_unknown) {
        fail({.kind = fault::no_priority, .symbol = symbol});
    }
    return kind == op_marker ? end_priority : 10 * int64_t{level} + rank_of(kind);
}

int32_t perform_operation(int32_t left, int32_t right, char symbol) {
    int32_t result = 0;
    const fault f = operate(left, right, kind_of(symbol), &result);
    if (f != fault::none) {
        fail({.kind = f, .left = left, .right = right, .symbol = symbol});
    }
    return result;
}

// process's scan of `text`. It checks every reduction for its operands, but where the speed layer
// finds that operands cover operators; `*checked` says which ran.
static char *scan_classic(machine &m, process_mode &mode, char *text, bool &expecting_operand,
                          bool *checked) {
    if constexpr (speed_layer) {
        if (operands_cover_operators(m.nums.top, m.ops.top)) {
            *checked = false;
            return scan_in_registers<false>(m, mode, text, expecting_operand);
        }
    }
    *checked = true;
    return scan_in_registers<true>(m, mode, text, expecting_operand);
}

int32_t process(char *text) {
    failure failed;
    machine m = hold_machine(numstack, opstack, blevel, &failed);
    process_mode mode;
    bool expecting_operand = true;
    int32_t value = 0;
    bool checked = true;
    const bool ok = scan_classic(m, mode, text, expecting_operand, &checked) != nullptr &&
                    finish(m, mode, expecting_operand || checked, 0, &value);
    store_machine(m);
    blevel = static_cast<int32_t>(m.level);
    if (!ok) {
        fail(failed);
    }
    return value;
}

void process_operator(char symbol) {
    failure failed;
    machine m = hold_machine(numstack, opstack, blevel, &failed);
    process_mode mode;
    const bool ok = take_operator<true>(m, mode, symbol, kind_of(symbol), nullptr);
    store_machine(m);
    if (!ok) {
        fail(failed);
    }
}
