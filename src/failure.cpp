// SPDX-License-Identifier: MIT
#include "failure.h"

#include <cstdio>

// Each case gives the kind and the words together, its format a literal that the compiler checks
// against the arguments.
description describe(const failure &f) {
    description d{};
    int length = 0;
    switch (f.kind) {
    case fault::none:
        d.kind = eval_error::none;
        break;
    case fault::no_priority:
        d.kind = eval_error::unknown_operator;
        length = snprintf(d.head, sizeof d.head, "You should never have come here, %c", f.symbol);
        break;
    case fault::no_operation:
        d.kind = eval_error::unknown_operator;
        length = snprintf(d.head, sizeof d.head, "Sir, you have a bug, %c", f.symbol);
        break;
    case fault::bracket_level:
        d.kind = eval_error::bracket_out_of_range;
        length = snprintf(d.head, sizeof d.head, "Bracket level out of range: %c", f.symbol);
        break;
    case fault::zero_divisor:
        d.kind = eval_error::division_by_zero;
        length = snprintf(d.head, sizeof d.head, "Division by zero: %d / %d", f.left, f.right);
        break;
    case fault::overflow:
        d.kind = eval_error::overflow;
        length = snprintf(d.head, sizeof d.head, "Overflow: %d %c %d", f.left, f.symbol, f.right);
        break;
    case fault::operand_range:
        d.kind = eval_error::operand_out_of_range;
        length = snprintf(d.head, sizeof d.head, "Operand out of range: ");
        d.quoted = f.token;
        d.quoted_length = f.token_length;
        break;
    case fault::missing_operand:
    case fault::no_operand:
        d.kind = eval_error::missing_operand;
        length = snprintf(d.head, sizeof d.head, "Missing operand");
        break;
    case fault::no_memory:
        d.kind = eval_error::out_of_memory;
        length = snprintf(d.head, sizeof d.head, "%s", out_of_memory_text);
        break;
    }
    d.head_length = static_cast<size_t>(length);
    return d;
}
