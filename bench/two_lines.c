// SPDX-License-Identifier: MIT
/* The yardstick for start-to-exit cost: a C program that prints what the evaluator prints. */
#include <stdio.h>

int main(void) {
    printf("The expression is: %s\n", "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )");
    printf("The result is %d \n", 14);
    return 0;
}
