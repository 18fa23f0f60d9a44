// SPDX-License-Identifier: MIT
#include "texts.h"

#include <random>
#include <string_view>
#include <utility>
#include <vector>

const char *shape_name(shape kind) {
    switch (kind) {
    case shape::flat:
        return "flat";
    case shape::mixed:
        return "mixed";
    case shape::deep:
        return "deep";
    }
    return "?";
}

namespace {

// Bounds on a product chain and on a sum: far inside 32 bits, so that no step can overflow.
constexpr int64_t term_bound = 1000000;
constexpr int64_t sum_bound = 100000000;

struct generator {
    std::mt19937_64 random;
    sample out;
};

void put(generator &g, const std::string &token) {
    if (!g.out.text.empty()) {
        g.out.text += ' ';
    }
    g.out.text += token;
    g.out.tokens++;
}

int64_t operand(generator &g) {
    auto n = static_cast<int64_t>(g.random() % 1000);
    if (g.random() % 8 == 0) {
        n = -n;
    }
    put(g, std::to_string(n));
    return n;
}

char operator_for(generator &g) {
    return std::string_view("+-*/")[g.random() % 4];
}

// One step of a product chain, `term op factor`: a * that would leave the bound becomes a /,
// and a / by zero a *.
char fit_product(char op, int64_t term, int64_t factor) {
    if (op == '/' && factor == 0) {
        return '*';
    }
    if (op == '*' && (term * factor > term_bound || term * factor < -term_bound)) {
        return '/';
    }
    return op;
}

// A + or - that would take the sum out of its bound goes the other way.
char fit_sum(char op, int64_t sum, int64_t term) {
    const int64_t next = op == '+' ? sum + term : sum - term;
    if (next > sum_bound || next < -sum_bound) {
        return op == '+' ? '-' : '+';
    }
    return op;
}

int64_t apply(char op, int64_t left, int64_t right) {
    switch (op) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    default:
        return left / right; // truncated toward zero, as the evaluator does
    }
}

// NOLINTNEXTLINE(misc-no-recursion): brackets nest, and so do the two functions that write them
int64_t factor(generator &g, int depth, size_t budget);

// Operands and bracketed groups joined by random operators, worked out as the evaluator does:
// * and / act on the running term, + and - fold the term into the sum, each left to right. An
// operator is drawn once the factor after it is known, so its token is put down first and filled
// in afterwards.
int64_t expression(generator &g, int depth, size_t budget) { // NOLINT(misc-no-recursion)
    const size_t end = g.out.tokens + budget;
    int64_t sum = 0;
    char sum_op = '+'; // how the running term goes into the sum
    int64_t term = factor(g, depth, budget);
    while (g.out.tokens < end) {
        put(g, "?");
        const size_t op_at = g.out.text.size() - 1;
        const int64_t next = factor(g, depth, end - g.out.tokens);
        char op = operator_for(g);
        if (op == '*' || op == '/') {
            op = fit_product(op, term, next);
            term = apply(op, term, next);
        } else {
            sum = apply(sum_op, sum, term);
            op = fit_sum(op, sum, next);
            sum_op = op;
            term = next;
        }
        g.out.text[op_at] = op;
    }
    return apply(sum_op, sum, term);
}

// An operand, or now and then (at depths 1 to 3, which only mixed text reaches) a bracketed
// expression.
int64_t factor(generator &g, int depth, size_t budget) { // NOLINT(misc-no-recursion)
    if (depth > 0 && depth < 4 && budget > 8 && g.random() % 6 == 0) {
        put(g, "(");
        const int64_t value = expression(g, depth + 1, 2 + g.random() % 6);
        put(g, ")");
        return value;
    }
    return operand(g);
}

sample deep_text(generator &g, size_t tokens) {
    // "a op (" opens a level, ")" closes it: four tokens a level, one for the innermost operand.
    const size_t depth = (tokens + 3) / 4;
    std::vector<std::pair<int64_t, char>> levels(depth);
    std::string inner = std::to_string(g.random() % 1000);
    int64_t value = std::stoll(inner);
    // Values are worked out from the inside out, so each operator is fitted to its right side.
    for (size_t i = depth; i-- > 0;) {
        const auto left = static_cast<int64_t>(g.random() % 1000);
        char op = operator_for(g);
        if (op == '*' || op == '/') {
            op = fit_product(op, left, value);
        }
        if (op == '+' || op == '-') {
            op = fit_sum(op, left, value);
        }
        levels[i] = {left, op};
        value = apply(op, left, value);
    }
    sample s{"", static_cast<int32_t>(value), 4 * depth + 1};
    s.text.reserve(depth * 10 + inner.size());
    for (const auto &[left, op] : levels) {
        s.text += std::to_string(left);
        s.text += ' ';
        s.text += op;
        s.text += " ( ";
    }
    s.text += inner;
    for (size_t i = 0; i < depth; i++) {
        s.text += " )";
    }
    return s;
}

} // namespace

sample make_text(shape kind, size_t tokens, uint64_t seed) {
    generator g{std::mt19937_64(seed), {}};
    if (kind == shape::deep) {
        return deep_text(g, tokens);
    }
    g.out.text.reserve(tokens * 5);
    const int64_t value = expression(g, kind == shape::mixed ? 1 : 0, tokens - 1);
    g.out.value = static_cast<int32_t>(value);
    return g.out;
}
