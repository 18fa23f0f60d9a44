// SPDX-License-Identifier: MIT
#include "fresh_state.h"

#include "evaluate.h"

// Brings the evaluator's globals back to a start state; a null numstack alone means neither stack
// exists yet.
void empty_stack(stack *s) {
    while (is_empty(s) == 0) {
        pop_stack(s);
    }
}

void reset_state() {
    if (numstack == nullptr) {
        numstack = create_stack();
        opstack = create_stack();
    }
    empty_stack(numstack);
    empty_stack(opstack);
    blevel = 0;
}
