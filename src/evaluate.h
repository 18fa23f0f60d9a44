// SPDX-License-Identifier: MIT
// evaluate: a two-stack evaluator of infix integer expressions over space-separated tokens.
// Brackets never go on a stack: each operator carries the bracket level it was read at, and its
// priority grows by 10 per level. Two entries run the same steps: evaluate_text, for a host
// program, hands every error back (evaluate_text.h, included here; a program that needs nothing
// else includes that one alone); process, the classic interface, declared here with its steps and
// its state, over the stack module (llstack.h), prints its message to standard output and ends the
// process with status 1.
#ifndef EVALUATE_H
#define EVALUATE_H

#if __cplusplus < 201703L
#error "<evaluate/evaluate.h> needs C++17 or later (-std=c++17)"
#else

#include <cstdint>

#include "evaluate_export.h"
#include "evaluate_text.h"
#include "llstack.h"

// The classic interface. Its state is these three globals, so it serves one thread: `process`
// needs both stacks created and empty and `blevel` at 0, and nothing resets them afterwards, so
// the state serves one evaluation.
EVALUATE_API extern int32_t blevel;  // brackets opened minus brackets closed so far
EVALUATE_API extern stack *numstack; // operands and intermediate results, as `num`
EVALUATE_API extern stack *opstack;  // pending operators, as `op`

// Returns the value of `text`, zero-terminated and writable. The text is split in place (a zero
// byte over the first space after each token), so print or copy it first. Text that cannot be
// evaluated (an unknown operator, a ")" with no "(" open, a zero divisor, a value outside 32 bits)
// ends the process with a message; missing operands end it in the stack's assertion.
EVALUATE_API int32_t process(char *text);

// Reduces every pending operator whose priority is at least that of `symbol`, then pushes
// `symbol` at the current `blevel`.
EVALUATE_API void process_operator(char symbol);

// Returns the priority of `symbol` read at bracket level `level`: -5 for the end marker '$', and
// for an operator 10 * level + its rank. Any other symbol is fatal.
EVALUATE_API int64_t compute_priority(char symbol, int32_t level);

// Returns `left symbol right` for an operator, a quotient truncated toward zero. Any other symbol,
// a zero divisor and a result outside 32 bits are fatal.
EVALUATE_API int32_t perform_operation(int32_t left, int32_t right, char symbol);

// The stack dump, a tracing aid: a banner line, then both stacks top first on one line, with no
// line end after it.
EVALUATE_API void print_operand(stack_data data);
EVALUATE_API void print_operator(stack_data data);
EVALUATE_API void print_stacks();

#endif // C++17

#endif
