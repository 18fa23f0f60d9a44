/*
 * Readies the shared evaluator globals by popping leftovers, not replacing the stacks.
 */
#include "fresh_state.h"

#include "evaluate.h"

static void drain(stack *s) {
    while (is_empty(s) == 0) {
        pop_stack(s);
    }
}

void reset_state() {
    // Checks for both, so the two stacks must be created together.
    if (numstack == nullptr) {
        numstack = create_stack();
        opstack = create_stack();
    }
    drain(numstack);
    drain(opstack);
    blevel = 0;
}
