// SPDX-License-Identifier: MIT
// Fresh evaluator state for the tests, benchmarks and fuzz target, which evaluate many texts in
// one process.
#ifndef FRESH_STATE_H
#define FRESH_STATE_H

#include "llstack.h"

// Pops every element of `s`.
void empty_stack(stack *s);

// Empties both stacks (creating them on first use) and sets `blevel` to 0.
void reset_state();

#endif
