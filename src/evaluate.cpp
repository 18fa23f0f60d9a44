#include "evaluate.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int32_t blevel = 0;
stack *numstack = nullptr;
stack *opstack = nullptr;

static constexpr char end_marker = '$';

// Every fatal error of the evaluator ends here.
[[noreturn]] [[gnu::format(printf, 1, 2)]] static void fail(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args); // NOLINT(clang-analyzer-valist.Uninitialized): it misses the va_start
    va_end(args);
    exit(1);
}

// The white space that the C library's integer conversion skips before a number, less the space
// itself, which never occurs inside a token.
static bool is_blank(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Converts an operand token as atoi does (white space, one optional sign, the digits up to the
// first non-digit; no digits give 0), but a value outside 32 bits is fatal.
static int32_t read_operand(const char *token) {
    const char *p = token;
    while (is_blank(*p)) {
        p++;
    }
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        p++;
    }
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (; is_digit(*p); p++) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) {
            fail("Operand out of range: %s \n", token);
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// Cuts the next token out of the text at `*cursor`, as strtok does with the one separator ' ':
// skips spaces, writes a zero byte over the first space after the token and moves the cursor
// past it. Returns null when only spaces are left.
static char *next_token(char **cursor) {
    char *p = *cursor;
    while (*p == ' ') {
        p++;
    }
    if (*p == '\0') {
        *cursor = p;
        return nullptr;
    }
    char *token = p;
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    if (*p == ' ') {
        *p++ = '\0';
    }
    *cursor = p;
    return token;
}

static void open_bracket() {
    if (blevel == INT32_MAX) {
        fail("Bracket level out of range: %c \n", '(');
    }
    blevel++;
}

static void close_bracket() {
    if (blevel == INT32_MIN) {
        fail("Bracket level out of range: %c \n", ')');
    }
    blevel--;
}

int32_t process(char *text) {
    bool expecting_operand = true;
    char *cursor = text;
    // A token is read by its first character only; brackets leave `expecting_operand` alone.
    while (char *token = next_token(&cursor)) {
        if (token[0] == '(') {
            open_bracket();
        } else if (token[0] == ')') {
            close_bracket();
        } else if (expecting_operand) {
            push_stack(numstack, stack_data{.num = read_operand(token)});
            expecting_operand = false;
        } else {
            process_operator(token[0]);
            expecting_operand = true;
        }
    }
    process_operator(end_marker);
    return top_stack(numstack).num;
}

// Replaces the top operator and the two operands under it by the result. The right operand is
// the one on top.
static void reduce() {
    int32_t right = pop_stack(numstack).num;
    int32_t left = pop_stack(numstack).num;
    op_entry op = pop_stack(opstack).op;
    push_stack(numstack, stack_data{.num = perform_operation(left, right, op.symbol)});
}

void process_operator(char symbol) {
    // On an empty stack no priority is computed, so an unknown symbol is only rejected later,
    // when it is the top in a comparison.
    while (is_empty(opstack) == 0) {
        op_entry top = top_stack(opstack).op;
        // The incoming priority first: when both symbols are unknown, the incoming one is named.
        int64_t incoming = compute_priority(symbol, blevel);
        if (incoming > compute_priority(top.symbol, top.level)) {
            break;
        }
        reduce(); // equal priorities reduce too: left association
    }
    push_stack(opstack, stack_data{.op = {symbol, blevel}});
}

// 64 bits hold 10 * level + 1 for every 32-bit level, however deep the brackets go.
int64_t compute_priority(char symbol, int32_t level) {
    switch (symbol) {
    case end_marker: // below every operator read at level 0 or deeper
        return -5;
    case '+':
    case '-':
        return 10 * int64_t{level};
    case '*':
    case '/':
        return 10 * int64_t{level} + 1;
    default:
        fail("You should never have come here, %c \n", symbol);
    }
}

int32_t perform_operation(int32_t left, int32_t right, char symbol) {
    int64_t result = 0; // every 32-bit sum, difference, product and quotient fits in 64 bits
    switch (symbol) {
    case '+':
        result = int64_t{left} + right;
        break;
    case '-':
        result = int64_t{left} - right;
        break;
    case '*':
        result = int64_t{left} * right;
        break;
    case '/':
        if (right == 0) {
            fail("Division by zero: %d / %d \n", left, right);
        }
        result = int64_t{left} / right; // C++ truncates toward zero
        break;
    default:
        fail("Sir, you have a bug, %c \n", symbol);
    }
    if (result < INT32_MIN || result > INT32_MAX) {
        fail("Overflow: %d %c %d \n", left, symbol, right);
    }
    return static_cast<int32_t>(result);
}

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
