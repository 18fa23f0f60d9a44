/* SPDX-License-Identifier: MIT */
/* evaluator: the library call for every language, as C: valid C99 and C++ alike, with names of
   the library's own prefix, evaluator_, and no type of the C++ standard library, so that C, a C++
   program of either std::string ABI, Python's ctypes or any other foreign-function interface can
   call it. It reads a text as evaluate_text does and ends as it does, byte for byte.

   How a text is read (tokens separated by spaces alone, an operand read as atoi reads it, an
   operator by its first byte, the brackets, the operators and their ranks, and which token an
   error's offset names) is in the manual page evaluator_evaluate(3), installed with this header;
   it is written for C and needs no C++ header.

   Bytes and offsets: a text is bytes, read as bytes in no encoding and no locale. An offset counts
   bytes from the text's first byte. The words are the library's own ASCII but where they quote
   the text: an operand out of range is quoted whole, an unknown operator or a bracket by its one
   byte. So they may hold any byte but a zero byte, which ends a text and so ends every token;
   they are UTF-8 only as far as the quoted bytes are, and an operator's one byte may be the first
   byte of a character of several, which is no UTF-8 on its own.

   A null text: `text` may be null when `length` is 0. That is the empty text, which has no
   operand: EVALUATOR_MISSING_OPERAND at offset 0.

   Lifetimes and pointers: evaluator_evaluate keeps no pointer to the text, the ending or the
   words once it returns, and changes nothing but `*ending` and the words' buffer; the caller may
   free or reuse all three at once. The string of evaluator_version() and those of
   evaluator_kind_name() are static: they live as long as the library is loaded, and are never
   to be freed or written. */
#ifndef EVALUATOR_H
#define EVALUATOR_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): a C header */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers): a C header */

#include "evaluate_export.h"

/* The version of this header, for the compile time: a program that needs a call of a later
   version tests for it with #if. evaluator_version() gives the library's at run time. */
/* NOLINTBEGIN(cppcoreguidelines-macro-usage): a C header's numbers, for #if */
#define EVALUATOR_VERSION_MAJOR 1
#define EVALUATOR_VERSION_MINOR 2
#define EVALUATOR_VERSION_PATCH 0
#define EVALUATOR_VERSION_STRING "1.2.0"
/* NOLINTEND(cppcoreguidelines-macro-usage) */

#ifdef __cplusplus
extern "C" {
#endif

/* How an evaluation ended: these numbers stay as they are in every version of the library. A later
   version may add kinds, under numbers of their own; evaluator_kind_name names every kind that
   the library loaded knows. */
enum evaluator_kind {
    EVALUATOR_VALUE = 0,
    EVALUATOR_UNKNOWN_OPERATOR = 1,     /* an operator character that is none of the operators */
    EVALUATOR_BRACKET_OUT_OF_RANGE = 2, /* a ")" with no "(" open, or a "(" beyond 2^31 - 1 levels */
    EVALUATOR_DIVISION_BY_ZERO = 3,
    EVALUATOR_OVERFLOW = 4,             /* a result outside 32 bits */
    EVALUATOR_OPERAND_OUT_OF_RANGE = 5, /* an operand outside 32 bits */
    EVALUATOR_MISSING_OPERAND = 6,      /* an operator without both operands, or no operand at all */
    EVALUATOR_OUT_OF_MEMORY = 7,
    EVALUATOR_MALFORMED_TOKEN = 8 /* a token that is not whole, refused by the strict reading (1.2.0) */
};

/* How evaluator_evaluate_with reads a text: by the rules of evaluator_evaluate(3), or strictly,
   refusing every token that is not whole where those rules would read a part of it (since 1.2.0).
   An operand is whole when it is an optional "+" or "-" and one or more decimal digits, and nothing
   else; an operator or a bracket when it is its one character. The refusal is
   EVALUATOR_MALFORMED_TOKEN at the first byte that makes the token not whole (the token's first
   byte when it has no digit), its words quoting the whole token ("Malformed token: 1+2"); the
   reading ends at the first ending it meets, in reading order, and on a text whose tokens are all
   whole it ends as the classic reading does. */
enum evaluator_rules { EVALUATOR_CLASSIC_RULES = 0, EVALUATOR_STRICT_RULES = 1 };

/* What evaluator_evaluate hands back besides the words. */
struct evaluator_ending {
    int32_t value;       /* the result, when kind is EVALUATOR_VALUE; else 0 */
    int kind;            /* one of enum evaluator_kind */
    size_t offset;       /* where the error is: a byte offset into the text; 0 when there is none */
    size_t words_length; /* the length of the words, without a zero byte, whether or not they fit */
};

/* Evaluates the `length` bytes at `text` (a zero byte among them ends the text sooner) and returns
   the kind of ending, which `*ending` holds too, with the value, the offset and the length of the
   words: what went wrong, in words, empty for a value. The words are written to `words`, a buffer
   of `words_size` bytes, as snprintf writes: all of them and a zero byte when they fit, else as
   many as fit before the zero byte, and words_length tells how many a buffer needs, less one.
   `words` may be null when `words_size` is 0, and `ending` may be null.
   It never ends the process or throws, and writes nothing but `*ending` and the words. It takes no
   heap for the words, and none at all while each of its two stacks, operands and pending
   operators, holds at most 64 elements at once and no token is longer than 2048 bytes; what it
   takes beyond that it gives back before it returns, and a heap that runs out ends the call in
   EVALUATOR_OUT_OF_MEMORY at offset 0. It runs on a stack of 8 KiB, a small thread's or a
   coroutine's, once the functions it calls are bound; the shared library binds its own when it is
   loaded. From the static archive, in a program that binds lazily, a first call binds each C
   library function it reaches, and the loader's resolver can take up to 3,168 bytes more: link the
   program with -z now, set LD_BIND_NOW, or make the first calls on a larger stack. It shares no
   state: any number of threads may call it at once. */
EVALUATE_API int evaluator_evaluate(const char *text, size_t length, struct evaluator_ending *ending,
                                    char *words, size_t words_size);

/* evaluator_evaluate, reading the text by `rules`, one of enum evaluator_rules; any other number
   reads strictly. Since 1.2.0. */
EVALUATE_API int evaluator_evaluate_with(const char *text, size_t length, int rules,
                                         struct evaluator_ending *ending, char *words, size_t words_size);

/* The library's version, "1.2.0" say: major.minor.patch, where the major is the SONAME's. It is
   that of the library loaded at run time, which may be newer than the header a program was built
   with (EVALUATOR_VERSION_STRING). */
EVALUATE_API const char *evaluator_version(void);

/* The name of a kind of ending, as enum evaluator_kind names it but lower case and without the
   prefix: "value" for EVALUATOR_VALUE, "division_by_zero" for EVALUATOR_DIVISION_BY_ZERO, and so
   on; "unknown" for any other number, negative ones included. Never null; a static string. Since
   1.2.0. */
EVALUATE_API const char *evaluator_kind_name(int kind);

#ifdef __cplusplus
}
#endif

#endif
