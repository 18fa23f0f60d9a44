// SPDX-License-Identifier: MIT
#include "texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "operators.h"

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
    bool negatives = true; // whether an operand is now and then negative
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
    if (g.negatives && g.random() % 8 == 0) {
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

// A sum of terms as the evaluator works it out: * and / act on the running term, + and - fold the
// term into the sum, each left to right.
struct chain {
    int64_t sum;
    char sum_op; // how the running term goes into the sum
    int64_t term;
};

chain chain_from(int64_t first) {
    return {0, '+', first};
}

// Joins `op next` to the chain, the operator turned where a bound needs it; returns it as joined.
char join(chain &c, char op, int64_t next) {
    if (op == '*' || op == '/') {
        op = fit_product(op, c.term, next);
        c.term = apply(op, c.term, next);
    } else {
        c.sum = apply(c.sum_op, c.sum, c.term);
        op = fit_sum(op, c.sum, next);
        c.sum_op = op;
        c.term = next;
    }
    return op;
}

int64_t value_of(const chain &c) {
    return apply(c.sum_op, c.sum, c.term);
}

// NOLINTNEXTLINE(misc-no-recursion): brackets nest, and so do the two functions that write them
int64_t factor(generator &g, int depth, size_t budget);

// Operands and bracketed groups joined by random operators. An operator is drawn once the factor
// after it is known, so its token is put down first and filled in afterwards.
int64_t expression(generator &g, int depth, size_t budget) { // NOLINT(misc-no-recursion)
    const size_t end = g.out.tokens + budget;
    chain c = chain_from(factor(g, depth, budget));
    while (g.out.tokens < end) {
        put(g, "?");
        const size_t op_at = g.out.text.size() - 1;
        const int64_t next = factor(g, depth, end - g.out.tokens);
        g.out.text[op_at] = join(c, operator_for(g), next);
    }
    return value_of(c);
}

// An operand, or now and then (in mixed text only) a bracketed expression. A group is never
// nested: its budget, 2 to 7 tokens, is below the 9 that a group needs to open one of its own.
int64_t factor(generator &g, int depth, size_t budget) { // NOLINT(misc-no-recursion)
    if (depth > 0 && depth < 4 && budget > 8 && g.random() % 6 == 0) {
        put(g, "(");
        const int64_t value = expression(g, depth + 1, 2 + g.random() % 6);
        put(g, ")");
        return value;
    }
    return operand(g);
}

// Texts of an exact size, for the per-call benchmark. Every well-formed text has an odd number of
// tokens: an operand is one, a bracketed group two more than the odd expression inside it, and
// each operator after the first factor comes with a factor of its own.

// The tokens of the next factor, from the `budget` (odd) left for it: now and then, while
// `levels` more brackets may open and `( a op b )` fits, a bracketed group of 5 to 13 tokens.
size_t factor_size(generator &g, int levels, size_t budget) {
    if (levels == 0 || budget < 5 || g.random() % 4 != 0) {
        return 1;
    }
    const size_t inner_most = std::min<size_t>(budget - 2, 11);
    return 2 + 3 + 2 * (g.random() % ((inner_most - 3) / 2 + 1));
}

int64_t sized_expression(generator &g, int levels, size_t tokens);

int64_t sized_factor(generator &g, int levels, size_t tokens) { // NOLINT(misc-no-recursion)
    if (tokens == 1) {
        return operand(g);
    }
    put(g, "(");
    const int64_t value = sized_expression(g, levels - 1, tokens - 2);
    put(g, ")");
    return value;
}

// An expression of exactly `tokens` tokens, an odd number, with brackets at most `levels` deep.
int64_t sized_expression(generator &g, int levels, size_t tokens) { // NOLINT(misc-no-recursion)
    size_t first = factor_size(g, levels, tokens);
    chain c = chain_from(sized_factor(g, levels, first));
    for (size_t left = tokens - first; left > 0;) {
        put(g, "?");
        const size_t op_at = g.out.text.size() - 1;
        const size_t size = factor_size(g, levels, left - 1);
        const int64_t next = sized_factor(g, levels, size);
        g.out.text[op_at] = join(c, operator_for(g), next);
        left -= 1 + size;
    }
    return value_of(c);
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

sample make_call_text(size_t min_tokens, size_t max_tokens, uint64_t seed) {
    generator g{std::mt19937_64(seed), {}, false};
    const size_t fewest = min_tokens | 1;
    const size_t most = max_tokens % 2 == 0 ? max_tokens - 1 : max_tokens;
    const size_t tokens = fewest + 2 * (g.random() % ((most - fewest) / 2 + 1));
    g.out.text.reserve(tokens * 4);
    g.out.value = static_cast<int32_t>(sized_expression(g, 3, tokens));
    return g.out;
}

const call_size call_sizes[3] = {{"3", 3, 3}, {"10_20", 10, 20}, {"50_100", 50, 100}};

namespace {

// Each size's seeds start at a million times its most tokens, the texts with a value's first and
// the failing texts' half a million after them: no seed is shared between sizes or kinds.
uint64_t value_seed(const call_size &size) {
    return 1000000 * size.max_tokens;
}

uint64_t failing_seed(const call_size &size) {
    return value_seed(size) + 500000;
}

// The bytes that stand where an operator is due and that the operator table does not know: no
// row's symbol and not the end marker, nor a bracket, a digit, a sign or a space, which a token
// would be read as first; printable, so that the words quote a byte one can read. Taken from the
// table, so that an operator added to it never turns a failing text into one with a value.
std::string unknown_symbols() {
    std::string symbols;
    for (char c = '!'; c <= '~'; c++) {
        const bool in_table =
            c == end_marker || std::any_of(std::begin(operations), std::end(operations),
                                           [c](const operation &op) { return op.symbol == c; });
        const bool read_otherwise = c == '(' || c == ')' || c == '+' || c == '-' || (c >= '0' && c <= '9');
        if (!in_table && !read_otherwise) {
            symbols += c;
        }
    }
    return symbols;
}

// The first operation that divides, whose zero divisor is a failure of its own.
char dividing_symbol() {
    const operation *found = std::find_if(std::begin(operations), std::end(operations),
                                          [](const operation &op) { return op.divides; });
    if (found == std::end(operations)) {
        fprintf(stderr, "the operator table has no operation that divides\n");
        exit(1);
    }
    return found->symbol;
}

} // namespace

std::vector<sample> call_texts(const call_size &size) {
    std::vector<sample> texts;
    for (uint64_t i = 0; i < call_count; i++) {
        texts.push_back(make_call_text(size.min_tokens, size.max_tokens, value_seed(size) + i));
    }
    return texts;
}

std::vector<std::string> failing_call_texts(const call_size &size) {
    constexpr int classes = 4;
    constexpr size_t per_class = call_count;
    std::mt19937_64 random(7 * size.max_tokens);
    // Each class as often as the others, in an order drawn at random: no class on a cycle.
    std::vector<int> class_of(per_class * classes);
    for (size_t i = 0; i < class_of.size(); i++) {
        class_of[i] = static_cast<int>(i / per_class);
    }
    std::shuffle(class_of.begin(), class_of.end(), random);
    const std::string unknown = unknown_symbols();
    const std::string divide(1, dividing_symbol());
    std::vector<std::string> texts;
    texts.reserve(class_of.size());
    for (size_t i = 0; i < class_of.size(); i++) {
        // A base of its own for every text, from seeds that no text with a value takes: no failing
        // text is a variant of another, or of a text with a value.
        std::string text = make_call_text(size.min_tokens, size.max_tokens, failing_seed(size) + i).text;
        switch (class_of[i]) {
        case 0:
            text += " " + divide + " 0";
            break;
        case 1:
            text += std::string(" ") + unknown.at(random() % unknown.size()) + " 7";
            break;
        case 2:
            text += " + " + std::to_string(int64_t{INT32_MAX} + 1 + int64_t(random() % 100000000000));
            break;
        default:
            text += " - ( " + std::to_string(random() % 1000) + " " + divide + " 0 )";
            break;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}
