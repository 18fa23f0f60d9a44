// SPDX-License-Identifier: MIT
// The stack dump, a tracing aid: both stacks of the classic interface, top first.
#include <cstdio>

#include "evaluate.h"

void print_operand(stack_data data) {
    printf("%d ", data.num);
}

void print_operator(stack_data data) {
    printf("%c(%d) ", data.op.symbol, data.op.level);
}

void print_stacks() {
    fputs("************ Contents of the stacks *********\n", stdout);
    fputs("Numbers: ", stdout);
    print_stack(numstack, print_operand);
    fputs("Operators: ", stdout);
    print_stack(opstack, print_operator);
}
