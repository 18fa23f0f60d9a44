// SPDX-License-Identifier: MIT
#include "reference.h"

#include <cstdio>
#include <cstring>

namespace {

// An ending other than a value, thrown from wherever it happens to vector_evaluate: the path of
// a value carries no checks for it.
struct stopped {
    ending result;
};

// Where the error is, when places are kept: the start of the token it is about, and whether that
// is a pending operator.
thread_local size_t error_place = 0;
thread_local bool error_pending = false;

template <typename... Args> [[noreturn]] void stop_with_message(const char *format, Args... args) {
    char line[128];
    snprintf(line, sizeof line, format, args...);
    throw stopped{{ending_kind::message, 0, line, "", error_place, error_pending}};
}

[[noreturn]] void stop_with_assertion(const char *operation) {
    throw stopped{{ending_kind::assertion, 0, "", operation, error_place, error_pending}};
}

// The places of the pending operators, bottom first, for the build of the loop that keeps them;
// the timed build keeps none.
struct no_places {
    void text(const char * /*start*/) {}
    void token(const char * /*at*/) {}
    void pushed() {}
    void reduced() {}
    void at_top() {}
};

struct places {
    const char *start = nullptr;
    size_t current = 0;
    std::vector<size_t> pending;
    void text(const char *text_start) {
        start = text_start;
    }
    void token(const char *at) {
        current = static_cast<size_t>(at - start);
        error_place = current;
        error_pending = false;
    }
    void pushed() {
        pending.push_back(current);
    }
    void reduced() {
        pending.pop_back();
    }
    void at_top() {
        error_place = pending.back();
        error_pending = true;
    }
};

// ORDER OPERATORS: the operators this evaluator knows, their ranks and their arithmetic.
bool is_operator(char symbol) {
    return symbol == '+' || symbol == '-' || symbol == '*' || symbol == '/';
}

int rank(char symbol) {
    return symbol == '*' || symbol == '/' ? 1 : 0;
}

// `left symbol right`, exact in 64 bits, then checked against 32.
int32_t apply(int32_t left, int32_t right, char symbol) {
    int64_t exact = 0;
    switch (symbol) {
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
            stop_with_message("Division by zero: %d %c %d \n", left, symbol, right);
        }
        exact = int64_t{left} / right;
        break;
    default:
        stop_with_message("Sir, you have a bug, %c \n", symbol);
    }
    // end ORDER OPERATORS
    if (exact < INT32_MIN || exact > INT32_MAX) {
        stop_with_message("Overflow: %d %c %d \n", left, symbol, right);
    }
    return static_cast<int32_t>(exact);
}

template <typename Places> void reduce(vector_stacks &m, Places &where) {
    if (m.numbers.size() < 2) {
        stop_with_assertion("pop_stack");
    }
    const int32_t right = m.numbers.back();
    m.numbers.pop_back();
    const char symbol = m.operators.back().symbol;
    m.operators.pop_back();
    m.numbers.back() = apply(m.numbers.back(), right, symbol);
    where.reduced();
}

// The priority of an operator or the end marker; any other symbol is an ending.
int64_t priority(char symbol, int32_t level) {
    if (symbol == '$') {
        return -5;
    }
    if (!is_operator(symbol)) {
        stop_with_message("You should never have come here, %c \n", symbol);
    }
    return 10 * int64_t{level} + rank(symbol);
}

// Reduces what ranks at least as high as the incoming operator, then pushes it. The incoming
// priority is looked up before the top's, so when both symbols are unknown the incoming one is
// named; on an empty stack none is looked up.
template <typename Places> void incoming(vector_stacks &m, pending_operator op, Places &where) {
    if (!m.operators.empty()) {
        const int64_t mine = priority(op.symbol, op.level);
        while (!m.operators.empty()) {
            where.at_top(); // what fails from here on, until the next push, is about the top
            if (mine > priority(m.operators.back().symbol, m.operators.back().level)) {
                break;
            }
            reduce(m, where);
        }
    }
    m.operators.push_back(op);
    where.pushed();
}

bool is_blank(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char *end_of_token(char *p) {
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    return p;
}

// Reads the operand token at `token` as atoi does, and moves `p` past its digits; a value outside
// 32 bits is an ending.
int32_t read_number(char *&p) {
    char *const token = p;
    while (is_blank(*p)) {
        p++;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        p++;
    }
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > limit) {
            std::string message = "Operand out of range: ";
            message.append(token, end_of_token(p));
            message += " \n";
            throw stopped{{ending_kind::message, 0, message, "", error_place, error_pending}};
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// The strict reading's refusal of the token at `token`, unless it is whole: a bracket or an operator
// of one character; an operand of a sign at most and then digits alone, refused at the first byte
// that breaks that, or at its first byte when it has no digit at all.
void refuse_unless_whole(char *token, const char *start, bool expecting_operand) {
    const char *const end = end_of_token(token);
    const char *bad = nullptr;
    if (*token == '(' || *token == ')' || !expecting_operand) {
        bad = end - token > 1 ? token + 1 : nullptr;
    } else {
        const char *p = token;
        if (*p == '+' || *p == '-') {
            p++;
        }
        const char *const digits = p;
        while (p < end && *p >= '0' && *p <= '9') {
            p++;
        }
        bool any_digit = false;
        for (const char *q = token; q < end; q++) {
            any_digit = any_digit || (*q >= '0' && *q <= '9');
        }
        bad = !any_digit ? token : p == end && p > digits ? nullptr : p;
    }
    if (bad != nullptr) {
        error_place = static_cast<size_t>(bad - start);
        error_pending = false;
        std::string message = "Malformed token: ";
        message.append(token, static_cast<size_t>(end - token));
        message += " \n";
        throw stopped{{ending_kind::message, 0, message, "", error_place, error_pending}};
    }
}

template <typename Places> int32_t evaluate(vector_stacks &m, char *text, Places &where, bool strict) {
    where.text(text);
    const size_t length = strlen(text);
    int32_t level = 0;
    bool expecting_operand = true;
    char *p = text;
    while (true) {
        while (*p == ' ') {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        const char first = *p;
        where.token(p);
        if (strict) {
            refuse_unless_whole(p, text, expecting_operand);
        }
        if (first == '(' || first == ')') {
            // The level stays within 0 and the 32-bit maximum.
            if (level == (first == '(' ? INT32_MAX : 0)) {
                stop_with_message("Bracket level out of range: %c \n", first);
            }
            level += first == '(' ? 1 : -1;
        } else if (expecting_operand) {
            m.numbers.push_back(read_number(p));
            expecting_operand = false;
        } else {
            incoming(m, {first, level}, where);
            expecting_operand = true;
        }
        p = end_of_token(p);
        if (*p == ' ') {
            *p++ = '\0';
        }
    }
    incoming(m, {'$', level}, where);
    if (m.numbers.empty()) {
        error_place = length;
        error_pending = false;
        stop_with_assertion("top_stack");
    }
    return m.numbers.back();
}

template <typename Places> ending evaluate_ending(vector_stacks *stacks, char *text, bool strict = false) {
    stacks->numbers.clear();
    stacks->operators.clear();
    error_place = 0;
    error_pending = false;
    Places where;
    try {
        return {ending_kind::value, evaluate(*stacks, text, where, strict), "", "", 0};
    } catch (const stopped &stop) {
        return stop.result;
    }
}

} // namespace

ending vector_evaluate(vector_stacks *stacks, char *text) {
    return evaluate_ending<no_places>(stacks, text);
}

ending vector_evaluate_with_place(vector_stacks *stacks, char *text) {
    return evaluate_ending<places>(stacks, text);
}

ending vector_evaluate_strictly(vector_stacks *stacks, char *text) {
    return evaluate_ending<places>(stacks, text, true);
}

size_t count_tokens(const char *text) {
    size_t tokens = 0;
    bool inside = false;
    for (const char *p = text; *p != '\0'; p++) {
        const bool space = *p == ' ';
        tokens += static_cast<size_t>(!space && !inside);
        inside = !space;
    }
    return tokens;
}
