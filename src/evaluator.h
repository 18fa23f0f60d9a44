/* SPDX-License-Identifier: MIT */
/* evaluator: the library call for every language, as C: valid C99 and C++ alike, with names of
   the library's own prefix, evaluator_, and no type of the C++ standard library, so that C, a C++
   program of either std::string ABI, Python's ctypes or any other foreign-function interface can
   call it. It reads a text as evaluate_text does (<evaluate/evaluate.h> tells how) and ends as it
   does, byte for byte. */
#ifndef EVALUATOR_H
#define EVALUATOR_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): a C header */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers): a C header */

#include "evaluate_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How an evaluation ended: these numbers stay as they are in every version of the library. */
enum evaluator_kind {
    EVALUATOR_VALUE = 0,
    EVALUATOR_UNKNOWN_OPERATOR = 1,     /* an operator character that is none of the operators */
    EVALUATOR_BRACKET_OUT_OF_RANGE = 2, /* a ")" with no "(" open, or a "(" beyond 2^31 - 1 levels */
    EVALUATOR_DIVISION_BY_ZERO = 3,
    EVALUATOR_OVERFLOW = 4,             /* a result outside 32 bits */
    EVALUATOR_OPERAND_OUT_OF_RANGE = 5, /* an operand outside 32 bits */
    EVALUATOR_MISSING_OPERAND = 6,      /* an operator without both operands, or no operand at all */
    EVALUATOR_OUT_OF_MEMORY = 7
};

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
   `words` may be null when `words_size` is 0, and `ending` may be null. It never ends the process,
   writes nothing else and takes no heap for the words; it takes the heap on the terms of
   evaluate_text, and shares no state: any number of threads may call it at once. */
EVALUATE_API int evaluator_evaluate(const char *text, size_t length, struct evaluator_ending *ending,
                                    char *words, size_t words_size);

/* The library's version, "1.1.0" say: major.minor.patch, where the major is the SONAME's. */
EVALUATE_API const char *evaluator_version(void);

#ifdef __cplusplus
}
#endif

#endif
