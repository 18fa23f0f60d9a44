// SPDX-License-Identifier: MIT
#include <cstdio>

#include <evaluate/evaluate_text.h>

int main() {
    for (const char *text : {"2 * ( 3 + 4 )", "6 / ( 3 - 3 ) + 1"}) {
        const evaluation result = evaluate_text(text);
        if (result.error == eval_error::none) {
            printf("%s = %d\n", text, result.value);
        } else { // a caret under the token that the error is about
            printf("%s\n%*s^ %s\n", text, static_cast<int>(result.offset), "", result.message.c_str());
        }
    }
}
