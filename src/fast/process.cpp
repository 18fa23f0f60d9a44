// SPDX-License-Identifier: MIT
// The fast form's classic interface: `process` on the three globals, by the loop of machine.h.
// Its errors end the process: a message on standard output and status 1, or the stack's assertion.
#include "../evaluate.h"
#include "../failure.h"
#include "fast.h"
#include "machine.h"
#include "orders.h"

// Every fatal ending. Missing operands end in the stack's own assertion, from the operation that
// meets them, as they do where the plain form's steps run.
[[noreturn]] [[gnu::cold]] static void fail(const failure &f) {
    if (f.kind == fault::missing_operand) {
        while (true) { // the right operand goes first, then the missing left one asserts
            pop_stack(numstack);
        }
    }
    if (f.kind == fault::no_operand) {
        top_stack(numstack); // empty: asserts
    }
    exit_with_words(f);
}

// The scan of `text`. Fresh state, and what an evaluation leaves, has operands that cover the
// operators and a level of 0 or more, and then the loop needs no checks of its own for either;
// stacks and a level set by hand may not. `*checked` says which ran.
static char *scan_classic(machine &m, process_mode &mode, char *text, bool &expecting_operand,
                          bool *checked) {
    if (m.level >= 0 && operands_cover_operators(m.nums.top, m.ops.top)) {
        *checked = false;
        return scan_in_registers<false>(m, mode, text, expecting_operand);
    }
    *checked = true;
    return scan_in_registers<true>(m, mode, text, expecting_operand);
}

int32_t fast_process(char *text) {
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
