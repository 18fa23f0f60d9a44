// SPDX-License-Identifier: MIT
#include "descent.h"

#include <cstddef>

namespace {

// The text not yet read, from the start of its next token on. Every function below moves it past
// what it has read.
using cursor = std::string_view;

// The first character of the next token; '\0' when the text is used up, as for a token that
// starts with a zero byte (an empty `rest` tells them apart).
char peek(const cursor &rest) {
    return rest.empty() ? '\0' : rest.front();
}

// Moves past the token at the front of `rest`, from its byte `from` on, and the spaces after it.
void next_token(cursor &rest, size_t from = 0) {
    size_t i = from;
    while (i < rest.size() && rest[i] != ' ') {
        i++;
    }
    while (i < rest.size() && rest[i] == ' ') {
        i++;
    }
    rest.remove_prefix(i);
}

bool fits(int64_t exact, int32_t &value) {
    if (exact < INT32_MIN || exact > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(exact);
    return true;
}

// White space as atoi passes over it, less the space, which ends a token: \t \n \v \f \r.
bool is_blank(char c) {
    return c >= '\t' && c <= '\r';
}

// The operand token at the front of `rest`, read as atoi reads it; what follows its digits in the
// token is passed over. False for a value outside 32 bits.
bool operand(cursor &rest, int32_t &value) {
    size_t i = 0;
    while (i < rest.size() && is_blank(rest[i])) {
        i++;
    }
    const bool negative = i < rest.size() && rest[i] == '-';
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) {
        i++;
    }
    int64_t magnitude = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; i++) {
        magnitude = magnitude * 10 + (rest[i] - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) {
            return false;
        }
    }
    next_token(rest, i);
    return fits(negative ? -magnitude : magnitude, value);
}

// `left op right`, exact in 64 bits, then checked against 32.
bool apply(char op, int32_t left, int32_t right, int32_t &value) {
    switch (op) {
    case '+':
        return fits(int64_t{left} + right, value);
    case '-':
        return fits(int64_t{left} - right, value);
    case '*':
        return fits(int64_t{left} * right, value);
    default:
        return right != 0 && fits(int64_t{left} / right, value);
    }
}

bool expression(cursor &rest, int32_t &value);

// factor: a bracketed expression or an operand.
bool factor(cursor &rest, int32_t &value) { // NOLINT(misc-no-recursion): brackets nest
    const char first = peek(rest);
    if (first == '(') {
        next_token(rest);
        if (!expression(rest, value) || peek(rest) != ')') {
            return false;
        }
        next_token(rest);
        return true;
    }
    if (first == ')' || rest.empty()) {
        return false;
    }
    return operand(rest, value);
}

// term: factors joined by * and /, left to right.
bool term(cursor &rest, int32_t &value) { // NOLINT(misc-no-recursion)
    if (!factor(rest, value)) {
        return false;
    }
    for (char op = peek(rest); op == '*' || op == '/'; op = peek(rest)) {
        next_token(rest);
        int32_t right = 0;
        if (!factor(rest, right) || !apply(op, value, right, value)) {
            return false;
        }
    }
    return true;
}

// expression: terms joined by + and -, left to right.
bool expression(cursor &rest, int32_t &value) { // NOLINT(misc-no-recursion)
    if (!term(rest, value)) {
        return false;
    }
    for (char op = peek(rest); op == '+' || op == '-'; op = peek(rest)) {
        next_token(rest);
        int32_t right = 0;
        if (!term(rest, right) || !apply(op, value, right, value)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<int32_t> descent_evaluate(std::string_view text) {
    cursor rest = text;
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    int32_t value = 0;
    if (!expression(rest, value) || !rest.empty()) {
        return std::nullopt; // an error, or a token left over
    }
    return value;
}
