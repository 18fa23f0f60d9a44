// Fresh evaluator state for the tests, benchmarks and fuzz target, which evaluate many texts in
// one process.
#ifndef FRESH_STATE_H
#define FRESH_STATE_H

// Empties both stacks (creating them on first use) and sets `blevel` to 0.
void reset_state();

#endif
