// SPDX-License-Identifier: MIT
#include "descent.h"

#include <charconv>
#include <cstddef>
#include <iterator>

namespace {

// The text not yet read, from the start of its next token on. Every function below moves it past
// what it has read.
using cursor = std::string_view;

// Where an error's words go.
struct words_out {
    std::string *words;
    void append(std::string_view text) const {
        words->append(text);
    }
    // Appends the last of the words: the evaluation fails.
    [[nodiscard]] bool fail(std::string_view text) const {
        append(text);
        return false;
    }
    // An operator between two numbers, a space either side.
    void symbol(char op) const {
        words->append({' ', op, ' '});
    }
    void number(int32_t n) const {
        char digits[11];
        const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), n);
        words->append(digits, written.ptr);
    }
};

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

// A token where an operator or the end is due: named as the evaluator names it, a ")" with no "("
// open, or else an unknown operator. Always false.
bool unexpected(const cursor &rest, const words_out &out) {
    if (rest.front() == ')') {
        return out.fail("Bracket level out of range: )");
    }
    out.append("You should never have come here, ");
    out.words->push_back(rest.front());
    return false;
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
bool operand(cursor &rest, int32_t &value, const words_out &out) {
    size_t i = 0;
    while (i < rest.size() && is_blank(rest[i])) {
        i++;
    }
    const bool negative = i < rest.size() && rest[i] == '-';
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) {
        i++;
    }
    int64_t magnitude = 0;
    bool in_range = true;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; i++) {
        magnitude = magnitude * 10 + (rest[i] - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) {
            in_range = false;
            break;
        }
    }
    if (!in_range || !fits(negative ? -magnitude : magnitude, value)) {
        const size_t end = rest.find(' ');
        out.append("Operand out of range: ");
        out.words->append(rest.substr(0, end));
        return false;
    }
    next_token(rest, i);
    return true;
}

// ORDER OPERATORS: the operators this evaluator knows, by level of priority, and their
// arithmetic.
constexpr std::string_view term_operators = "*/";
constexpr std::string_view expression_operators = "+-";

bool among(std::string_view operators, char op) {
    return op != '\0' && operators.find(op) != std::string_view::npos;
}

// `left op right`, exact in 64 bits, then checked against 32.
bool apply(char op, int32_t left, int32_t right, int32_t &value, const words_out &out) {
    int64_t exact = 0;
    switch (op) {
    case '+':
        exact = int64_t{left} + right;
        break;
    case '-':
        exact = int64_t{left} - right;
        break;
    case '*':
        exact = int64_t{left} * right;
        break;
    case '/':
        if (right == 0) {
            out.append("Division by zero: ");
            out.number(left);
            out.symbol(op);
            out.number(right);
            return false;
        }
        exact = int64_t{left} / right;
        break;
    default: // not one of the operators above, which term and expression alone pass here
        out.append("You should never have come here, ");
        out.words->push_back(op);
        return false;
    }
    // end ORDER OPERATORS
    if (!fits(exact, value)) {
        out.append("Overflow: ");
        out.number(left);
        out.symbol(op);
        out.number(right);
        return false;
    }
    return true;
}

bool expression(cursor &rest, int32_t &value, const words_out &out);

// factor: a bracketed expression or an operand.
bool factor(cursor &rest, int32_t &value, const words_out &out) { // NOLINT(misc-no-recursion): brackets nest
    const char first = peek(rest);
    if (first == '(') {
        next_token(rest);
        if (!expression(rest, value, out)) {
            return false;
        }
        if (peek(rest) != ')') {
            return rest.empty() ? out.fail("Missing )") : unexpected(rest, out);
        }
        next_token(rest);
        return true;
    }
    if (rest.empty() || first == ')') {
        return out.fail("Missing operand");
    }
    return operand(rest, value, out);
}

// term: factors joined by the operators that bind tighter, left to right.
bool term(cursor &rest, int32_t &value, const words_out &out) { // NOLINT(misc-no-recursion)
    if (!factor(rest, value, out)) {
        return false;
    }
    for (char op = peek(rest); among(term_operators, op); op = peek(rest)) {
        next_token(rest);
        int32_t right = 0;
        if (!factor(rest, right, out) || !apply(op, value, right, value, out)) {
            return false;
        }
    }
    return true;
}

// expression: terms joined by the others, left to right.
bool expression(cursor &rest, int32_t &value, const words_out &out) { // NOLINT(misc-no-recursion)
    if (!term(rest, value, out)) {
        return false;
    }
    for (char op = peek(rest); among(expression_operators, op); op = peek(rest)) {
        next_token(rest);
        int32_t right = 0;
        if (!term(rest, right, out) || !apply(op, value, right, value, out)) {
            return false;
        }
    }
    return true;
}

} // namespace

descent_ending descent_evaluate(std::string_view text) {
    cursor rest = text;
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    descent_ending ending{false, 0, {}};
    const words_out out{&ending.words};
    ending.ok = expression(rest, ending.value, out) && (rest.empty() || unexpected(rest, out));
    if (!ending.ok) {
        ending.value = 0;
    }
    return ending;
}
