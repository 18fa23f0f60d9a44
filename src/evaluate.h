// evaluate: a two-stack evaluator of infix integer expressions over space-separated tokens.
// Brackets never go on a stack: each operator carries the bracket level it was read at, and its
// priority grows by 10 per level. A fatal error prints its message to standard output and ends
// the process with status 1.
#ifndef EVALUATE_H
#define EVALUATE_H

#include <cstdint>

#include "llstack.h"

// The evaluator's state. `process` needs both stacks created and empty and `blevel` at 0;
// nothing resets them afterwards, so the state serves one evaluation.
extern int32_t blevel;  // brackets opened minus brackets closed so far
extern stack *numstack; // operands and intermediate results, as `num`
extern stack *opstack;  // pending operators, as `op`

// Returns the value of `text`, zero-terminated and writable. The text is split in place (a zero
// byte over the first space after each token), so print or copy it first. Text that cannot be
// evaluated (an unknown operator, a ")" with no "(" open, a zero divisor, a value outside 32 bits)
// ends the process with a message; missing operands end it in the stack's assertion.
int32_t process(char *text);

// Reduces every pending operator whose priority is at least that of `symbol`, then pushes
// `symbol` at the current `blevel`.
void process_operator(char symbol);

// Returns the priority of `symbol` read at bracket level `level`: -5 for the end marker '$',
// 10 * level for '+' and '-', 10 * level + 1 for '*' and '/'. Any other symbol is fatal.
int64_t compute_priority(char symbol, int32_t level);

// Returns `left symbol right` for the four operators, the quotient truncated toward zero. Any
// other symbol, a zero divisor and a result outside 32 bits are fatal.
int32_t perform_operation(int32_t left, int32_t right, char symbol);

// The stack dump, a tracing aid: a banner line, then both stacks top first on one line, with no
// line end after it.
void print_operand(stack_data data);
void print_operator(stack_data data);
void print_stacks();

#endif
