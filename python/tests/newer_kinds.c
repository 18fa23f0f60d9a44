/* SPDX-License-Identifier: MIT */
/* For the tests: the C interface as a newer library's might answer, every failure's kind 100 above
   its own, which no kind of this module's is. A copy of the module is linked with
   --wrap=evaluator_evaluate_with, so that its calls come here and go on to the library's. */
#include <stddef.h>

#include "evaluator.h"

/* NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming): the
   names that the linker's --wrap gives */
int __real_evaluator_evaluate_with(const char *text, size_t length, int rules,
                                   struct evaluator_ending *ending, char *words, size_t words_size);

int __wrap_evaluator_evaluate_with(const char *text, size_t length, int rules,
                                   struct evaluator_ending *ending, char *words, size_t words_size) {
    struct evaluator_ending own = {0, 0, 0, 0};
    struct evaluator_ending *e = ending == NULL ? &own : ending;
    const int kind = __real_evaluator_evaluate_with(text, length, rules, e, words, words_size);
    if (kind != EVALUATOR_VALUE) {
        e->kind = kind + 100;
    }
    return e->kind;
}
/* NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming) */
