#include "evaluate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "llstack_inline.h"

int32_t blevel = 0;
stack *numstack = nullptr;
stack *opstack = nullptr;

static constexpr char end_marker = '$';

// ---------------------------------------------------------------------------------------------
// How an evaluation can fail, and the words for it.

enum class fault : uint8_t {
    none,
    no_priority,   // an operator character outside the priority table
    no_operation,  // the end marker reduced as an operator
    bracket_level, // a ")" with none open, or a "(" past the 32-bit maximum
    zero_divisor,
    overflow,        // a result outside 32 bits
    operand_range,   // an operand outside 32 bits
    missing_operand, // an operator reduced with fewer than two operands
    no_operand,      // no operand at all, so no result
    no_memory,
};

// What a failed run leaves behind for its message and its place.
struct failure {
    fault kind = fault::none;
    const char *token = nullptr; // an operand, a bracket or an incoming operator: its first byte
    size_t token_length = 0;     // of an operand out of range, which the message quotes
    size_t offset = 0;           // where the token is, when the run kept places
    int32_t left = 0;
    int32_t right = 0;
    char symbol = 0;
};

// A failure's words: `head`, then for an operand out of range the whole token, as it stands.
struct message {
    char head[64];
    size_t head_length;
    const char *quoted;
    size_t quoted_length;
};

// Returns the end of the token that `p` points into: the first space or zero byte.
template <typename Char> static Char *token_end(Char *p) {
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    return p;
}

static message words_for(failure f) {
    message m{};
    int length = 0;
    switch (f.kind) {
    case fault::no_priority:
        length = snprintf(m.head, sizeof m.head, "You should never have come here, %c", f.symbol);
        break;
    case fault::no_operation:
        length = snprintf(m.head, sizeof m.head, "Sir, you have a bug, %c", f.symbol);
        break;
    case fault::bracket_level:
        length = snprintf(m.head, sizeof m.head, "Bracket level out of range: %c", f.symbol);
        break;
    case fault::zero_divisor:
        length = snprintf(m.head, sizeof m.head, "Division by zero: %d / %d", f.left, f.right);
        break;
    case fault::overflow:
        length = snprintf(m.head, sizeof m.head, "Overflow: %d %c %d", f.left, f.symbol, f.right);
        break;
    case fault::operand_range:
        length = snprintf(m.head, sizeof m.head, "Operand out of range: ");
        m.quoted = f.token;
        m.quoted_length = f.token_length;
        break;
    case fault::missing_operand:
    case fault::no_operand:
        length = snprintf(m.head, sizeof m.head, "Missing operand");
        break;
    case fault::no_memory:
        length = snprintf(m.head, sizeof m.head, "Out of memory");
        break;
    case fault::none:
        break;
    }
    m.head_length = static_cast<size_t>(length);
    return m;
}

// Every fatal ending of the classic interface. The message is written by its length, not with
// printf's int count: a quoted token can be longer than that holds, and a symbol can be a zero
// byte. Missing operands end in the stack's own assertion, from the operation that meets them.
[[noreturn]] [[gnu::cold]] static void fail(failure f) {
    if (f.kind == fault::missing_operand) {
        while (true) { // the right operand goes first, then the missing left one asserts
            pop_stack(numstack);
        }
    }
    if (f.kind == fault::no_operand) {
        top_stack(numstack); // empty: asserts
    }
    const message m = words_for(f);
    fwrite(m.head, 1, m.head_length, stdout);
    if (m.quoted_length > 0) {
        fwrite(m.quoted, 1, m.quoted_length, stdout);
    }
    fputs(" \n", stdout);
    exit(1);
}

// ---------------------------------------------------------------------------------------------
// Priorities and arithmetic.

// What every character is as an operator. One load tells an operator, its priority and its
// operation, where a switch would be a jump that random text mispredicts. The four operations
// come first, in pairs of equal rank: kind / 2 is what a priority adds to 10 * level.
enum op_kind : uint8_t { op_plus, op_minus, op_times, op_divide, op_marker, op_unknown };

static constexpr std::array<op_kind, 256> kinds = [] {
    std::array<op_kind, 256> table{};
    table.fill(op_unknown);
    table['+'] = op_plus;
    table['-'] = op_minus;
    table['*'] = op_times;
    table['/'] = op_divide;
    table[end_marker] = op_marker;
    return table;
}();

static op_kind kind_of(char symbol) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): 256 entries, one per byte
    return kinds[static_cast<unsigned char>(symbol)];
}

static bool has_priority(char symbol) {
    return kind_of(symbol) != op_unknown;
}

// Priorities in 64 bits hold 10 * level + 1 for every 32-bit level, however deep the brackets go.
static constexpr int64_t end_priority = -5; // below every operator read at level 0 or deeper

int64_t compute_priority(char symbol, int32_t level) {
    const op_kind kind = kind_of(symbol);
    if (kind == op_unknown) {
        fail({.kind = fault::no_priority, .symbol = symbol});
    }
    return kind == op_marker ? end_priority : 10 * int64_t{level} + kind / 2;
}

// The loop compares operators by their order: 4 * level + rank, and -2 for the end marker. For
// any two operators at any two levels that is the same comparison as of their priorities
// (10 * level + rank, and -5), since a rank is 0 or 1; a scale of 4 is part of an address
// computation, so it costs one instruction less.
static constexpr int64_t end_order = -2;
// An empty stack comes below everything, so any operator is pushed without a comparison; a symbol
// pushed unchecked on the empty stack comes above everything, so the next operator stops at it
// and finds that it has no priority.
static constexpr int64_t empty_order = INT64_MIN;
static constexpr int64_t unknown_order = INT64_MAX;

static int64_t order_of(op_kind kind, int64_t level) {
    if (kind <= op_divide) [[likely]] {
        return 4 * level + (unsigned{kind} >> 1U);
    }
    return kind == op_marker ? end_order : unknown_order;
}

// `left op right` in `*result`, the quotient truncated toward zero, or the fault that stops it.
// Sum, difference and product are all worked out exactly in 64 bits and one is picked by its
// place in an array: a choice by ?: may be compiled to jumps, which random text mispredicts. Only
// a division by -1 can leave 32 bits.
static fault operate(int32_t left, int32_t right, op_kind kind, int32_t *result) {
    int64_t exact = 0;
    if (kind == op_divide) {
        if (right == 0) {
            return fault::zero_divisor;
        }
        exact = right == -1 ? -int64_t{left} : left / right; // in 32 bits, the faster division
    } else if (kind > op_divide) [[unlikely]] {
        return fault::no_operation;
    } else {
        const std::array<int64_t, 3> results = {int64_t{left} + right, int64_t{left} - right,
                                                int64_t{left} * right}; // by op_plus, op_minus, op_times
        exact = results[kind]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index): kind < 3
    }
    if (exact != static_cast<int32_t>(exact)) {
        return fault::overflow;
    }
    *result = static_cast<int32_t>(exact);
    return fault::none;
}

int32_t perform_operation(int32_t left, int32_t right, char symbol) {
    int32_t result = 0;
    const fault f = operate(left, right, kind_of(symbol), &result);
    if (f != fault::none) {
        fail({.kind = f, .left = left, .right = right, .symbol = symbol});
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The loop that both entries share, built once for each (a mode says how they differ). Its state
// lives in locals, written back by the entry at the end, after a failure too.

// The evaluator's state during a run.
struct machine {
    stack *num_home;
    stack *op_home;
    held_stack nums;
    held_stack ops;
    int64_t level;     // a 32-bit level, in a full register
    int64_t top_order; // of the top of `ops`, see empty_order
    op_kind top_kind;  // of the top of `ops`, when there is one
    failure failed;
};

// Reads the new top of `ops` into the machine's registers.
[[gnu::always_inline]] inline void take_top(machine &m) {
    if (m.ops.top == nullptr) {
        m.top_order = empty_order;
        return;
    }
    const op_entry op = m.ops.top->data.op;
    m.top_kind = kind_of(op.symbol);
    m.top_order = order_of(m.top_kind, op.level);
}

[[gnu::always_inline]] inline machine hold_machine(stack *nums, stack *ops, int32_t level) {
    machine m{nums, ops, hold_stack(nums), hold_stack(ops), level, empty_order, op_unknown, {}};
    take_top(m);
    return m;
}

[[gnu::always_inline]] inline void store_machine(const machine &m) {
    store_stack(m.num_home, m.nums);
    store_stack(m.op_home, m.ops);
}

// The fast builds of the loop keep no places. The classic interface cuts each token in place;
// evaluate_text reads its copy of the text as it lies.
template <bool cutting> struct fast_mode {
    static constexpr bool cuts = cutting;
    static constexpr bool locates = false;
    static size_t place(const char * /*token*/) {
        return 0;
    }
    static void pushed(const char * /*token*/) {}
    static void reduced() {}
    static size_t top_place() {
        return 0;
    }
};
using process_mode = fast_mode<true>;
using text_mode = fast_mode<false>;

// After an error, evaluate_text runs the text again keeping the place of every pending operator,
// which a failure of a reduction names: the fast runs pay nothing for places they never report.
struct locate_mode {
    static constexpr bool cuts = false;
    static constexpr bool locates = true;
    std::vector<size_t> pending;   // the places of the operators on the stack, bottom first
    const char *segment = nullptr; // where the text being read starts
    size_t segment_offset = 0;     // and its offset in the whole text
    [[nodiscard]] size_t place(const char *token) const {
        return segment_offset + static_cast<size_t>(token - segment);
    }
    void pushed(const char *token) {
        pending.push_back(place(token));
    }
    void reduced() {
        pending.pop_back();
    }
    [[nodiscard]] size_t top_place() const {
        return pending.back();
    }
};

// Every failure in the loop ends the run through here: the reasons wait in `m`, for the entry.
[[gnu::always_inline]] inline bool stop(machine &m, const failure &f) {
    m.failed = f;
    return false;
}

// The failure of a token at `token`. Cold, and given no part of the machine, whose state stays in
// registers only while its address never leaves the loop.
template <typename Mode>
[[gnu::cold]] [[gnu::noinline]] static failure failed_at(const Mode &mode, fault kind, const char *token,
                                                         char symbol) {
    return {
        .kind = kind, .token = token, .offset = token == nullptr ? 0 : mode.place(token), .symbol = symbol};
}

// A reduction's failure, about the top operator. Before any reduction the top's priority is looked
// up, so a symbol without one is named for that first.
template <typename Mode>
[[gnu::cold]] [[gnu::noinline]] static failure failed_reduction(const Mode &mode, fault kind, op_entry op,
                                                                int32_t left, int32_t right) {
    if (!has_priority(op.symbol)) {
        kind = fault::no_priority;
    }
    return {.kind = kind, .offset = mode.top_place(), .left = left, .right = right, .symbol = op.symbol};
}

// Whether there are at least as many operands as operators on the stacks. Then every reduction
// in the scanning loop finds both its operands: an operator only arrives after an operand, and a
// reduction turns two operands and an operator into one operand, so at each operator the
// operands outnumber the operators. Fresh state is such, and so is what an evaluation leaves;
// only stacks filled by hand may not be.
static bool operands_cover_operators(const stack_node *nums, const stack_node *ops) {
    for (; ops != nullptr; ops = ops->next, nums = nums->next) {
        if (nums == nullptr) {
            return false;
        }
    }
    return true;
}

// Replaces the top operator and the two operands under it by the result. The right operand is
// the one on top. Unless `checked`, the caller knows that both are there (see above).
template <bool checked, typename Mode> [[gnu::always_inline]] inline bool reduce(machine &m, Mode &mode) {
    if constexpr (checked) {
        if (m.nums.top == nullptr || m.nums.top->next == nullptr) {
            return stop(m, failed_reduction(mode, fault::missing_operand, m.ops.top->data.op, 0, 0));
        }
    }
    stack_node *const right_node = m.nums.top;
    stack_node *const left_node = right_node->next;
    const int32_t right = right_node->data.num;
    const int32_t left = left_node->data.num;
    int32_t result = 0;
    const fault f = operate(left, right, m.top_kind, &result);
    if (f != fault::none) [[unlikely]] {
        return stop(m, failed_reduction(mode, f, m.ops.top->data.op, left, right));
    }
    pop_held(m.nums);
    replace_top_held(m.nums, stack_data{.num = result});
    pop_held(m.ops);
    mode.reduced();
    take_top(m);
    return true;
}

// Reduces every pending operator whose priority is at least that of `symbol` (of `kind`), then
// pushes `symbol` at the current level. On an empty stack no priority is computed, so an unknown
// symbol is only rejected later, when it is the top in a comparison. `token` is where `symbol` was
// read.
template <bool checked, typename Mode>
[[gnu::always_inline]] inline bool take_operator(machine &m, Mode &mode, char symbol, op_kind kind,
                                                 const char *token) {
    if (kind == op_unknown && m.ops.top != nullptr) [[unlikely]] {
        return stop(m, failed_at(mode, fault::no_priority, token, symbol));
    }
    const int64_t incoming = order_of(kind, m.level);
    // Equal priorities reduce too: left association.
    while (incoming <= m.top_order) {
        if (!reduce<checked>(m, mode)) {
            return false;
        }
    }
    // The symbol and its kind are read again from the text where there is one, rather than kept
    // through the reductions, which want the registers.
    const char pushed = token == nullptr ? symbol : *token;
    if (!push_held(m.op_home, m.ops, stack_data{.op = {pushed, static_cast<int32_t>(m.level)}}))
        [[unlikely]] {
        return stop(m, failed_at(mode, fault::no_memory, token, pushed));
    }
    mode.pushed(token);
    m.top_order = incoming;
    m.top_kind = token == nullptr ? kind : kind_of(pushed);
    return true;
}

// Past the token that `p` points into and the space after it; the classic interface writes a
// zero byte over that space, as strtok would.
template <typename Mode, typename Char> [[gnu::always_inline]] inline Char *next_token(Char *p) {
    p = token_end(p);
    if (*p == ' ') [[likely]] {
        if constexpr (Mode::cuts) {
            *p = '\0';
        }
        p++;
    }
    return p;
}

// A bracket moves the level and leaves the cursor after its token; the state stays.
template <typename Mode, typename Char>
[[gnu::always_inline]] inline bool open_bracket(machine &m, Mode &mode, Char **cursor) {
    if (m.level == INT32_MAX) [[unlikely]] {
        return stop(m, failed_at(mode, fault::bracket_level, *cursor, '('));
    }
    m.level++;
    *cursor = next_token<Mode>(*cursor + 1);
    return true;
}

// A ")" that closes more than was opened is fatal: below level 0 an operator would rank under
// the end marker, never be reduced, and the run would end with a wrong value. So the level is
// never negative.
template <typename Mode, typename Char>
[[gnu::always_inline]] inline bool close_bracket(machine &m, Mode &mode, Char **cursor) {
    if (m.level == 0) [[unlikely]] {
        return stop(m, failed_at(mode, fault::bracket_level, *cursor, ')'));
    }
    m.level--;
    *cursor = next_token<Mode>(*cursor + 1);
    return true;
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

// Reads the digits at `*cursor` into `*magnitude`, which holds those read before, stopping at the
// first non-digit, where it leaves the cursor; a magnitude beyond `limit` is a fault. `token` is
// where the operand began.
template <typename Char, typename Mode>
[[gnu::always_inline]] inline bool read_digits(machine &m, Mode &mode, Char **cursor, const char *token,
                                               int64_t limit, int64_t *magnitude) {
    Char *p = *cursor;
    int64_t value = *magnitude;
    for (unsigned digit = digit_value(*p); digit < 10; digit = digit_value(*++p)) {
        value = value * 10 + digit;
        if (value > limit) [[unlikely]] {
            failure f = failed_at(mode, fault::operand_range, token, 0);
            f.token_length = static_cast<size_t>(token_end(p) - token);
            return stop(m, f);
        }
    }
    *cursor = p;
    *magnitude = value;
    return true;
}

template <typename Mode>
[[gnu::always_inline]] inline bool push_number(machine &m, Mode &mode, int32_t value, const char *token) {
    if (!push_held(m.num_home, m.nums, stack_data{.num = value})) [[unlikely]] {
        return stop(m, failed_at(mode, fault::no_memory, token, 0));
    }
    return true;
}

// The operand token at `*cursor`, which begins with a digit, converted and pushed. Leaves the
// cursor after the digits, inside the token or at its end.
template <typename Char, typename Mode>
[[gnu::always_inline]] inline bool push_plain_operand(machine &m, Mode &mode, Char **cursor) {
    const char *const token = *cursor;
    int64_t magnitude = digit_value(**cursor); // a digit, so the loop starts after it
    ++*cursor;
    return read_digits(m, mode, cursor, token, INT32_MAX, &magnitude) &&
           push_number(m, mode, static_cast<int32_t>(magnitude), token);
}

// Any other operand token, converted as atoi does (white space, one optional sign, the digits up
// to the first non-digit; no digits give 0), but a value outside 32 bits is a fault.
template <typename Char, typename Mode>
[[gnu::always_inline]] inline bool push_operand(machine &m, Mode &mode, Char **cursor) {
    const char *const token = *cursor;
    Char *p = *cursor;
    while (is_blank(*p)) {
        p++;
    }
    const bool negative = *p == '-';
    p += static_cast<int>(negative || *p == '+');
    int64_t magnitude = 0;
    if (!read_digits(m, mode, &p, token, negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX}, &magnitude)) {
        return false;
    }
    *cursor = p;
    return push_number(m, mode, static_cast<int32_t>(negative ? -magnitude : magnitude), token);
}

// Reads the tokens from `p` up to the zero byte that ends them and returns where it stopped, or
// null after a fault. A token is read by its first character, an operand up to its first
// non-digit. `expecting_operand` says which token is due, coming in and going out; brackets leave
// it alone. In each state the common token is tested first.
// It is one machine, kept whole for the compiler's registers.
template <bool checked, typename Mode, typename Char>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
[[gnu::always_inline]] inline Char *scan_tokens(machine &m, Mode &mode, Char *p, bool &expecting_operand) {
    if (!expecting_operand) {
        goto operator_due;
    }
operand_due:
    while (*p == ' ') {
        p++;
    }
    if (digit_value(*p) < 10) [[likely]] {
        if (!push_plain_operand(m, mode, &p)) {
            return nullptr;
        }
        p = next_token<Mode>(p);
        goto operator_due;
    }
    if (*p == '(') {
        if (!open_bracket(m, mode, &p)) {
            return nullptr;
        }
        goto operand_due;
    }
    if (*p == '\0') {
        expecting_operand = true;
        return p;
    }
    if (*p == ')') {
        if (!close_bracket(m, mode, &p)) {
            return nullptr;
        }
        goto operand_due;
    }
    if (!push_operand(m, mode, &p)) {
        return nullptr;
    }
    p = next_token<Mode>(p);
operator_due:
    while (*p == ' ') {
        p++;
    }
    {
        const op_kind kind = kind_of(*p);
        if (kind > op_divide) [[unlikely]] { // a bracket, the end, or an operator of no operation
            if (*p == ')') {
                if (!close_bracket(m, mode, &p)) {
                    return nullptr;
                }
                goto operator_due;
            }
            if (*p == '\0') {
                expecting_operand = false;
                return p;
            }
            if (*p == '(') {
                if (!open_bracket(m, mode, &p)) {
                    return nullptr;
                }
                goto operator_due;
            }
        }
        if (!take_operator<checked>(m, mode, *p, kind, p)) {
            return nullptr;
        }
    }
    p = next_token<Mode>(p + 1);
    goto operand_due;
}

// The loop works on a copy of the machine that never leaves it, so that the compiler keeps it in
// registers whatever the stores to nodes and text might alias; it is copied back at the end. A
// function of its own, called once per text or piece: the registers are allocated for the loop
// alone, not for whatever surrounds it.
template <bool checked, typename Mode, typename Char>
[[gnu::noinline]] static Char *scan(machine &outer, Mode &mode, Char *p, bool &expecting_operand) {
    machine m = outer;
    Char *const stopped = scan_tokens<checked>(m, mode, p, expecting_operand);
    outer = m;
    return stopped;
}

// The end marker flushes what is pending; the value is then on top of the operands. `end` is the
// place of the end, for a text with no operand at all. A text that ends with an operator leaves
// the last reduction without its right operand, so unless the scan ended after an operand, with
// operands covering operators, the reductions check.
template <typename Mode>
[[gnu::always_inline]] inline bool finish(machine &m, Mode &mode, bool checked, size_t end, int32_t *value) {
    const bool taken = checked ? take_operator<true>(m, mode, end_marker, op_marker, nullptr)
                               : take_operator<false>(m, mode, end_marker, op_marker, nullptr);
    if (!taken) {
        return false;
    }
    if (m.nums.top == nullptr) {
        m.failed = {.kind = fault::no_operand, .offset = end};
        return false;
    }
    *value = m.nums.top->data.num;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The classic interface, on the globals.

int32_t process(char *text) {
    machine m = hold_machine(numstack, opstack, blevel);
    process_mode mode;
    bool expecting_operand = true;
    int32_t value = 0;
    const bool covered = operands_cover_operators(m.nums.top, m.ops.top);
    const bool ok = (covered ? scan<false>(m, mode, text, expecting_operand) != nullptr
                             : scan<true>(m, mode, text, expecting_operand) != nullptr) &&
                    finish(m, mode, expecting_operand || !covered, 0, &value);
    store_machine(m);
    blevel = static_cast<int32_t>(m.level);
    if (!ok) {
        fail(m.failed);
    }
    return value;
}

void process_operator(char symbol) {
    machine m = hold_machine(numstack, opstack, blevel);
    process_mode mode;
    const bool ok = take_operator<true>(m, mode, symbol, kind_of(symbol), nullptr);
    store_machine(m);
    if (!ok) {
        fail(m.failed);
    }
}

// ---------------------------------------------------------------------------------------------
// The library call, on stacks of its own.

// evaluate_text reads the text through a window: pieces of it copied to a buffer on the stack,
// each ended by a zero byte, so that its loop finds the end as process does, with no end pointer
// to keep in a register. A piece ends after a space, so that no token is split.
static constexpr size_t window_size = 4096;

// The length of the piece at the start of `rest`: all of it if it fits the window, else up to the
// last space that does; a token longer than the window makes a piece of its own, up to its space.
static size_t piece_length(std::string_view rest) {
    if (rest.size() <= window_size) {
        return rest.size();
    }
    size_t space = rest.rfind(' ', window_size - 1);
    if (space == std::string_view::npos) {
        space = rest.find(' ', window_size);
    }
    return space == std::string_view::npos ? rest.size() : space + 1;
}

// Runs the whole text in `mode` on the two empty stacks, piece by piece.
template <typename Mode>
static bool run_text(std::string_view text, Mode &mode, stack *nums, stack *ops, int32_t *value,
                     failure *failed) {
    const size_t length = std::min(text.size(), text.find('\0'));
    char window[window_size + 1];
    std::string long_piece;
    machine m = hold_machine(nums, ops, 0);
    bool expecting_operand = true;
    bool ok = true;
    for (size_t start = 0; ok && start < length;) {
        const size_t piece = piece_length(text.substr(start, length - start));
        char *copy = window;
        if (piece > window_size) {
            long_piece.resize(piece);
            copy = long_piece.data();
        }
        memcpy(copy, text.data() + start, piece);
        copy[piece] = '\0';
        if constexpr (Mode::locates) {
            mode.segment = copy;
            mode.segment_offset = start;
        }
        ok = scan<false>(m, mode, copy, expecting_operand) != nullptr; // fresh state: operands cover
        if (!ok && m.failed.token != nullptr) { // the copy goes: point into the text itself
            m.failed.token = text.data() + start + (m.failed.token - copy);
        }
        start += piece;
    }
    if constexpr (Mode::locates) {
        mode.segment = nullptr; // the window goes with this frame
    }
    ok = ok && finish(m, mode, expecting_operand, length, value);
    store_machine(m);
    *failed = m.failed;
    return ok;
}

static eval_error error_for(fault kind) {
    switch (kind) {
    case fault::none:
        return eval_error::none;
    case fault::no_priority:
    case fault::no_operation:
        return eval_error::unknown_operator;
    case fault::bracket_level:
        return eval_error::bracket_out_of_range;
    case fault::zero_divisor:
        return eval_error::division_by_zero;
    case fault::overflow:
        return eval_error::overflow;
    case fault::operand_range:
        return eval_error::operand_out_of_range;
    case fault::missing_operand:
    case fault::no_operand:
        return eval_error::missing_operand;
    case fault::no_memory:
        return eval_error::out_of_memory;
    }
    return eval_error::none;
}

// Empties both stacks, keeping their storage, for a second run.
static void empty_stacks(stack *nums, stack *ops) {
    for (stack *s : {nums, ops}) {
        held_stack held = hold_stack(s);
        while (held.top != nullptr) {
            pop_held(held);
        }
        store_stack(s, held);
    }
}

static evaluation evaluate_on(std::string_view text, stack *nums, stack *ops) {
    int32_t value = 0;
    failure failed{};
    text_mode fast;
    if (run_text(text, fast, nums, ops, &value, &failed)) {
        return {value, eval_error::none, 0, {}};
    }
    if (failed.kind != fault::no_memory) {
        empty_stacks(nums, ops);
        locate_mode locate;
        run_text(text, locate, nums, ops, &value, &failed);
    }
    const message words = words_for(failed);
    std::string said(words.head, words.head_length);
    if (words.quoted_length > 0) {
        said.append(words.quoted, words.quoted_length);
    }
    return {0, error_for(failed.kind), failed.offset, std::move(said)};
}

evaluation evaluate_text(std::string_view text) noexcept {
    stack nums{};
    stack ops{};
    init_stack(&nums);
    init_stack(&ops);
    evaluation result{};
    try {
        result = evaluate_on(text, &nums, &ops);
    } catch (const std::bad_alloc &) {
        result = {0, eval_error::out_of_memory, 0, "Out of memory"};
    }
    release_storage(&nums);
    release_storage(&ops);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The stack dump.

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
