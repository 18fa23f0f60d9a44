#include "evaluate.h"

#include <array>
#include <cstdarg>
#include <cstddef>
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

// The one message that quotes text: a token can be longer than printf's int count can hold, so
// it is written by its size_t length.
[[noreturn]] static void fail_operand(const char *token, size_t length) {
    fputs("Operand out of range: ", stdout);
    fwrite(token, 1, length, stdout);
    fputs(" \n", stdout);
    exit(1);
}

// The white space that the C library's integer conversion skips before a number, less the space
// itself, which never occurs inside a token: '\t' '\n' '\v' '\f' '\r', codes 9 to 13.
static bool is_blank(char c) {
    return static_cast<unsigned char>(c) - unsigned{'\t'} < 5;
}

// The value of a decimal digit, or 10 and more for any other character.
static unsigned digit_value(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'};
}

// Returns the end of the token that `p` points into: the first space or the terminating zero.
static char *token_end(char *p) {
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    return p;
}

// Ends the token that `p` points into as strtok would, with a zero byte over the space after it,
// and returns where the next token may start.
static char *cut_token(char *p) {
    p = token_end(p);
    if (*p == ' ') {
        *p++ = '\0';
    }
    return p;
}

// Converts the operand token at `*cursor` as atoi does (white space, one optional sign, the
// digits up to the first non-digit; no digits give 0), but a value outside 32 bits is fatal.
// Leaves the cursor after the digits, inside the token or at its end.
static int32_t read_operand(char **cursor) {
    char *token = *cursor;
    char *p = token;
    while (is_blank(*p)) {
        p++;
    }
    const bool negative = *p == '-';
    p += static_cast<int>(negative || *p == '+');
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (unsigned digit = digit_value(*p); digit < 10; digit = digit_value(*++p)) {
        magnitude = magnitude * 10 + digit;
        if (magnitude > limit) {
            fail_operand(token, static_cast<size_t>(token_end(p) - token));
        }
    }
    *cursor = p;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

static void open_bracket() {
    if (blevel == INT32_MAX) {
        fail("Bracket level out of range: %c \n", '(');
    }
    blevel++;
}

// A ")" that closes more than was opened is fatal: below level 0 an operator would rank under
// the end marker, never be reduced, and the run would end with a wrong value. So `blevel` is never
// negative.
static void close_bracket() {
    if (blevel == 0) {
        fail("Bracket level out of range: %c \n", ')');
    }
    blevel--;
}

// The rank of every character as an operator: 0 for + and -, 1 for * and /, and -1 for all the
// others. One load tells an operator and its rank, where a switch would be a jump that random
// text mispredicts.
static constexpr std::array<int8_t, 256> ranks = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    table['+'] = 0;
    table['-'] = 0;
    table['*'] = 1;
    table['/'] = 1;
    return table;
}();

static int rank_of(char symbol) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): 256 entries, one per byte
    return ranks[static_cast<unsigned char>(symbol)];
}

// 64 bits hold 10 * level + 1 for every 32-bit level, however deep the brackets go.
int64_t compute_priority(char symbol, int32_t level) {
    const int rank = rank_of(symbol);
    if (rank >= 0) [[likely]] {
        return 10 * int64_t{level} + rank;
    }
    if (symbol == end_marker) { // below every operator read at level 0 or deeper
        return -5;
    }
    fail("You should never have come here, %c \n", symbol);
}

// The exact result, which may lie outside 32 bits: every 32-bit sum, difference and product fits
// in 64, and only a division by -1 can leave 32 bits. Sum, difference and product are all worked
// out and one is picked, without a branch that random text would mispredict.
static int64_t exact_result(int32_t left, int32_t right, char symbol) {
    if (symbol == '/') {
        if (right == 0) {
            fail("Division by zero: %d / %d \n", left, right);
        }
        if (right == -1) {
            return -int64_t{left};
        }
        return left / right; // truncated toward zero; in 32 bits, the faster division
    }
    if (rank_of(symbol) < 0) [[unlikely]] { // '/' was handled above
        fail("Sir, you have a bug, %c \n", symbol);
    }
    // All ones or all zeros: masks that pick without a jump, which a compiler would otherwise make.
    const int64_t subtract = -static_cast<int64_t>(symbol == '-');
    const int64_t multiply = -static_cast<int64_t>(symbol == '*');
    const int64_t sum = int64_t{left} + ((int64_t{right} ^ subtract) - subtract);
    const int64_t product = int64_t{left} * right;
    return (product & multiply) | (sum & ~multiply);
}

int32_t perform_operation(int32_t left, int32_t right, char symbol) {
    int64_t result = exact_result(left, right, symbol);
    if (result < INT32_MIN || result > INT32_MAX) {
        fail("Overflow: %d %c %d \n", left, symbol, right);
    }
    return static_cast<int32_t>(result);
}

// Replaces the top operator and the two operands under it by the result. The right operand is
// the one on top. Always inlined: it runs in the scanning loop, once for nearly every operator.
[[gnu::always_inline]] static inline void reduce() {
    int32_t right = pop_stack(numstack).num;
    int32_t left = pop_stack(numstack).num;
    op_entry op = pop_stack(opstack).op;
    push_stack(numstack, stack_data{.num = perform_operation(left, right, op.symbol)});
}

// The work of process_operator. Inlined into the scanning loop, where it runs once per operator:
// that saves a tenth of the time per token.
[[gnu::always_inline]] static inline void reduce_then_push(char symbol) {
    // On an empty stack no priority is computed, so an unknown symbol is only rejected later,
    // when it is the top in a comparison.
    if (is_empty(opstack) == 0) {
        // The incoming priority first: when both symbols are unknown, the incoming one is named.
        // It is computed once, since the same symbol at the same level always has the same one.
        const int64_t incoming = compute_priority(symbol, blevel);
        do {
            op_entry top = top_stack(opstack).op;
            if (incoming > compute_priority(top.symbol, top.level)) {
                break;
            }
            reduce(); // equal priorities reduce too: left association
        } while (is_empty(opstack) == 0);
    }
    push_stack(opstack, stack_data{.op = {symbol, blevel}});
}

int32_t process(char *text) {
    bool expecting_operand = true;
    char *p = text;
    // One pass: a token is read by its first character (an operand up to its first non-digit),
    // then cut off at its end. Brackets leave `expecting_operand` alone. Each kind of token is cut
    // in a place of its own, from past what was read of it, so the search for its end starts
    // later: three instructions a token fewer than one cut after the branches.
    while (true) {
        while (*p == ' ') {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        if (*p == '(') {
            open_bracket();
            p = cut_token(p + 1);
        } else if (*p == ')') {
            close_bracket();
            p = cut_token(p + 1);
        } else if (expecting_operand) {
            push_stack(numstack, stack_data{.num = read_operand(&p)});
            expecting_operand = false;
            p = cut_token(p);
        } else {
            reduce_then_push(*p);
            expecting_operand = true;
            p = cut_token(p + 1);
        }
    }
    reduce_then_push(end_marker);
    return top_stack(numstack).num;
}

void process_operator(char symbol) {
    reduce_then_push(symbol);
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
