// SPDX-License-Identifier: MIT
// The classic interface's entry, on the form of the evaluator that the build takes (forms.h). A file
// of its own, so that a program that calls process alone, such as the evaluator's own, links
// nothing of the library call.
#include "evaluate.h"
#include "forms.h"

int32_t process(char *text) {
#if EVALUATE_SPEED_LAYER
    return fast_process(text);
#else
    return plain_process(text);
#endif
}
