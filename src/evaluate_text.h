// SPDX-License-Identifier: MIT
// evaluate_text: the library call for C++17 and later. It evaluates an infix integer expression
// over space-separated tokens, with +, -, *, / and brackets on 32-bit integers, and hands back the
// value, or what went wrong, in words, and where in the text. This header declares the call and
// its types alone, so that it meets no name of a program's own; <evaluate/evaluate.h> declares the
// classic interface beside it.
#ifndef EVALUATE_TEXT_H
#define EVALUATE_TEXT_H

#if __cplusplus < 201703L
#error "<evaluate/evaluate_text.h> needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "evaluate_export.h"

// How a text is read, by the call and by the classic interface alike:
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
// larger stack. It shares no state, not even the classic interface's globals (evaluate.h), so any
// number of threads may call it at once, also while another thread runs `process`.
EVALUATE_API evaluation evaluate_text(std::string_view text) noexcept;

// evaluate_text, reading `text` by `rules`: the strict reading refuses every token that is not
// whole (above), on the same terms (since 1.2.0).
EVALUATE_API evaluation evaluate_text(std::string_view text, eval_rules rules) noexcept;

#endif // C++17

#endif
