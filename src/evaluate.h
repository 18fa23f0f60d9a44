// SPDX-License-Identifier: MIT
// evaluate: a two-stack evaluator of infix integer expressions over space-separated tokens.
// Brackets never go on a stack: each operator carries the bracket level it was read at, and its
// priority grows by 10 per level. Two entries run the same steps: evaluate_text, for a host
// program, hands every error back; process, the classic interface, prints its message to standard
// output and ends the process with status 1.
#ifndef EVALUATE_H
#define EVALUATE_H

#if __cplusplus < 201703L
#error "<evaluate/evaluate.h> needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "evaluate_export.h"
#include "llstack.h"

// How a text is read, by both entries:
//   - Tokens are separated by spaces, and only by spaces; a zero byte ends the text.
//   - A token is classed by its first character and by what is due: an operand at the start and
//     after an operator, an operator after an operand. One that begins with "(" or ")" is a
//     bracket wherever it stands, whatever follows: it raises or lowers the bracket level by one
//     and never changes what is due. Any other is an operand where one is due, read as atoi reads
//     it (blanks, one sign, digits up to the first other byte; no digits give 0), and else an
//     operator, read by its first character alone.
//   - The operators, with their ranks (ORDER OPERATORS):
//       '+' the sum, 0; '-' the difference, 0; '*' the product, 1; '/' the quotient, truncated
//       toward zero, 1 (end ORDER OPERATORS)
//     Each waits with the level it was read at; its priority is its rank plus 10 per level. An
//     incoming operator reduces every pending one of a priority at least its own, then waits
//     itself; the end of the text reduces all that wait, so an unclosed "(" is no error. A character
//     that is no operator fails when its priority is looked up: at once if an operator is pending,
//     else when the next operator or the end arrives.
//   - An error names one token by its first byte's offset: the operator whose priority is looked up
//     or whose reduction fails, the operand out of range, the ")" with none open; for a text with
//     no operand at all, the text's length.
//
// The library call can also read strictly, for a caller who takes text from a person: by the same
// rules, but it refuses every token that is not whole, where the rules above would read a part of
// it. An operand is whole when it is an optional "+" or "-" and one or more decimal digits, and
// nothing else (no blank before them, no byte after them); an operator or a bracket when it is its
// one character (whether that character is an operator is still the rules' question). The refusal
// is the error malformed_token, at the first byte that makes the token not whole (the token's own
// first byte when it has no digit), its words quoting the whole token: "1+2" is refused at its
// "+", as "Malformed token: 1+2". It comes where the token is read: a strict reading ends at the
// first ending it meets, in reading order, and on a text whose tokens are all whole it ends exactly
// as the rules above do.

// What stopped an evaluation.
enum class eval_error {
    none,
    unknown_operator,     // an operator character that is none of the operators, or $ reduced as one
    bracket_out_of_range, // a ")" with no "(" open, or a "(" beyond 2^31 - 1 levels
    division_by_zero,
    overflow,             // a result outside 32 bits
    operand_out_of_range, // an operand outside 32 bits
    missing_operand,      // an operator without both operands, or a text with no operand
    out_of_memory,
    malformed_token, // a token that is not whole, refused by the strict reading (since 1.2.0)
};

// How the library call reads a text: by the rules above, or strictly (since 1.2.0).
enum class eval_rules {
    classic,
    strict,
};

struct EVALUATE_STRING_ABI_TAG evaluation {
    int32_t value; // the result, when error is none; else 0
    eval_error error;
    size_t offset;       // where the error is: a byte offset into the text; 0 when there is none
    std::string message; // what went wrong, in words; empty when nothing did
};

// Evaluates `text` by the rules above, as `process` does on fresh state. On an error, `offset` is
// the first byte of the token it is about (above); after an exhausted heap, also while the message
// is being made, `message` is "Out of memory" and `offset` 0.
// It never ends the process, throws or writes anything; it leaves `text` as it is and uses
// storage of its own, all given back before it returns: none from the heap while each of its two
// stacks, operands and pending operators, holds at most 64 elements at once and no token is longer
// than 2048 bytes, but for the words of an error, once, when they are longer than a string holds
// in place. It runs on a stack of 8 KiB, a small thread's or a coroutine's, once the functions it
// calls are bound. The shared library binds its own when it is loaded, so that a program's first
// call fits there too. From the static archive, in a program that binds lazily (linked without
// -z now, run without LD_BIND_NOW), a first call binds each C library function it reaches from the
// frame that reaches it, where the loader's resolver takes up to 3,168 bytes more (bench/stack; it
// saves the processor's registers there, so the figure varies with the processor), and a first call
// of a long or deep text can need more than 8 KiB; a library below this one that binds lazily adds
// the same wherever the call first reaches one of its functions. To avoid it, link the program with
// -z now, or set LD_BIND_NOW, or make the first calls, of the kinds of text it will meet, on a
// larger stack. It touches none of the globals below, so any number of threads may call it at once,
// also while another thread runs `process`.
EVALUATE_API evaluation evaluate_text(std::string_view text) noexcept;

// evaluate_text, reading `text` by `rules`: the strict reading refuses every token that is not
// whole (above), on the same terms (since 1.2.0).
EVALUATE_API evaluation evaluate_text(std::string_view text, eval_rules rules) noexcept;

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
