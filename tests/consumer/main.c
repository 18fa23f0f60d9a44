// SPDX-License-Identifier: MIT
#include <stdio.h>
#include <string.h>

#include <evaluate/evaluator.h>

int main(void) {
    const char *texts[] = {"2 * ( 3 + 4 )", "6 / ( 3 - 3 ) + 1"};
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; i++) {
        struct evaluator_ending ending;
        char words[64];
        if (evaluator_evaluate(texts[i], strlen(texts[i]), &ending, words, sizeof words) == EVALUATOR_VALUE) {
            printf("%s = %d\n", texts[i], (int)ending.value);
        } else { /* a caret under the token that the error is about */
            printf("%s\n%*s^ %s\n", texts[i], (int)ending.offset, "", words);
        }
    }
    return 0;
}
