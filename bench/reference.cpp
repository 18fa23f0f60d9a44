/*
 * Counts the space-separated tokens of a text, and evaluates an integer expression in one
 * left-to-right pass over two vectors, one of numbers and one of waiting operators. Brackets are
 * never stored: they move a level that goes into each operator's priority. An arriving operator
 * first works out the waiting ones of equal or higher priority, and an end marker does the same
 * for what is left.
 */
#include "reference.h"

#include <cstdlib>
#include <vector>

size_t count_tokens(const char *text) {
    size_t tokens = 0;
    bool inside = false;
    for (const char *p = text; *p != '\0'; p++) {
        bool space = *p == ' ';
        // A token counts at its first character only, so runs of spaces add nothing: "12  + 3"
        // gives 3.
        tokens += static_cast<size_t>(!space && !inside);
        inside = !space;
    }
    return tokens;
}

namespace {

struct pending {
    char symbol;
    int32_t level;
};

int64_t priority(pending op) {
    if (op.symbol == '$') {
        return -5;
    }
    // A level outweighs the operator: in "2 * ( 3 + 4 )" the + has 10 and the * 1, so the + goes
    // first.
    return 10 * int64_t{op.level} + (op.symbol == '*' || op.symbol == '/' ? 1 : 0);
}

// The evaluator's checks, so that both do the same work; the benchmark texts never fail them.
int32_t checked(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) {
        abort();
    }
    return static_cast<int32_t>(value);
}

int32_t apply(int32_t left, int32_t right, char symbol) {
    switch (symbol) {
    case '+':
        return checked(int64_t{left} + right);
    case '-':
        return checked(int64_t{left} - right);
    case '*':
        return checked(int64_t{left} * right);
    case '/':
        if (right == 0 || (left == INT32_MIN && right == -1)) {
            abort();
        }
        return left / right;
    default:
        abort();
    }
}

struct stacks {
    std::vector<int32_t> numbers;
    std::vector<pending> operators;
};

void reduce(stacks &m) {
    int32_t right = m.numbers.back();
    m.numbers.pop_back();
    m.numbers.back() = apply(m.numbers.back(), right, m.operators.back().symbol);
    m.operators.pop_back();
}

void incoming(stacks &m, pending op) {
    // Equal priorities reduce too, which groups to the left: "8 - 3 - 2" gives 3, not 7.
    while (!m.operators.empty() && priority(op) <= priority(m.operators.back())) {
        reduce(m);
    }
    m.operators.push_back(op);
}

// Reads an operand and moves `p` past the token.
int32_t read_number(const char *&p) {
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        p++;
    }
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        // Tested at each digit, so that value stays far inside 64 bits however long the number is.
        if (value > limit) {
            abort();
        }
    }
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

int32_t vector_evaluate(const char *text) {
    stacks m;
    int32_t level = 0;
    bool expecting_operand = true;
    const char *p = text;
    while (true) {
        while (*p == ' ') {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        char first = *p;
        if (first == '(' || first == ')') {
            if (level == (first == '(' ? INT32_MAX : INT32_MIN)) {
                abort();
            }
            level += first == '(' ? 1 : -1;
        } else if (expecting_operand) {
            m.numbers.push_back(read_number(p));
            expecting_operand = false;
            // read_number has already passed the whole token, so the skip below is not needed.
            continue;
        } else {
            incoming(m, {first, level});
            expecting_operand = true;
        }
        while (*p != ' ' && *p != '\0') {
            p++;
        }
    }
    incoming(m, {'$', level});
    return m.numbers.back();
}
