// SPDX-License-Identifier: MIT
#include <cstdio>

#include "evaluate.h"
#include "output_check.h"

int main() {
    check_output_at_exit("evaluate");
    // Writable, because process splits the text in place; that is also why it is printed first.
    char text[] = "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )";
    printf("The expression is: %s\n", text);
    numstack = create_stack();
    opstack = create_stack();
    int32_t result = process(text);
    printf("The result is %d \n", result);
}
