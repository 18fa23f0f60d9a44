// SPDX-License-Identifier: MIT
// whole: when the strict reading takes a token. A bracket or an operator is whole when it is its one
// character; an operand when it is an optional "+" or "-" and one or more decimal digits, and
// nothing else. Internal to the library.
#ifndef WHOLE_H
#define WHOLE_H

#include <algorithm>

// Where the token from `token` to `end`, read where an operand is due or not, stops being whole:
// its first byte that is not, or, for an operand with no digit at all, its first byte; null when it
// is whole. A token that begins with a bracket is a bracket wherever it stands.
inline const char *first_not_whole(const char *token, const char *end, bool operand_due) {
    if (*token == '(' || *token == ')' || !operand_due) {
        return end - token > 1 ? token + 1 : nullptr;
    }
    auto decimal = [](char c) { return c >= '0' && c <= '9'; };
    if (std::none_of(token, end, decimal)) {
        return token;
    }
    const char *p = token + static_cast<int>(*token == '+' || *token == '-');
    while (p != end && decimal(*p)) {
        p++;
    }
    return p == end ? nullptr : p;
}

#endif
