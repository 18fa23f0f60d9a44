// SPDX-License-Identifier: MIT
// machine: the fast form's loop, which its classic interface and its readings of the library call
// share, and the machine it runs on. The plain form (../plain.h) says what the loop means;
// this is the same evaluator tuned to the instruction, held to the plain one by the tests.
// Internal to the library.
//
//   fast_process (process.cpp)                    the readings (pieces.cpp, short_text.cpp)
//     on the globals; cut tokens in place           on stacks of their own, a copy of the text,
//                                                   a reduction's failure placed afterwards
//              \                                  /
//               scan_in_registers: the machine copied into locals, then
//               scan_tokens: operand due / operator due, token by token
//                 operands   push_plain_operand, push_operand
//                 brackets   open_bracket, close_bracket
//                 operators  take_operator -> reduce -> operate_in_loop (orders.h)
//                 strictly   whole_up_to, before each token's own step
//               finish: the end marker reduces what is pending; the value is on top
//
// The loop is built for a mode (whether tokens are cut in place, which places the reading knows,
// and whether it reads strictly, each token's wholeness checked where the loop reads it, before its
// own step) and for whether it is `checked`: whether reductions check for their operands and the
// level for its lower bound, which only stacks and a level set by hand need. The strict checks
// stand in `if constexpr` blocks of their own, so that the classic loop's code is the same as
// without them. A failure: the step that meets it records a `failure` where the machine points
// (fails_with) and returns false, and so does every step above it. The entry then reads it:
// fast_process prints its words and ends the process; a reading hands back its kind, words and
// place (../failure.h).
//
// Everything here is static: each file that runs the loop has a copy of its own, and none of it
// is a symbol of the library.
#ifndef FAST_MACHINE_H
#define FAST_MACHINE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "../failure.h"
#include "../llstack.h"
#include "../whole.h"
#include "held_stack.h"
#include "orders.h"

namespace { // NOLINT(cert-dcl59-cpp,google-build-namespaces): each entry's file keeps its own copy

// The evaluator's state during a run.
struct machine {
    stack *num_home;
    stack *op_home;
    held_stack nums;
    held_stack ops;
    int64_t level;     // a 32-bit level, in a full register
    int64_t top_order; // of the top of `ops`, see empty_order
    op_kind top_kind;  // of the top of `ops`, when there is one
    failure *failed;   // the entry's, written by a failing step: in the machine it would take registers
};

// The classic interface cuts each token in place and reports no places.
struct process_mode {
    static constexpr bool cuts = true;
    static constexpr bool strict = false;
    static bool pushed(const char * /*token*/) {
        return true;
    }
    static void reduced() {}
    static size_t top_place() {
        return 0;
    }
};

// The first reading of the library call keeps no places of the pending operators: a reduction's
// failure is unplaced, for the reading to find afterwards. It reads strictly or by the classic rules.
template <bool strictly> struct text_mode {
    static constexpr bool cuts = false;
    static constexpr bool strict = strictly;
    static bool pushed(const char * /*token*/) {
        return true;
    }
    static void reduced() {}
    static size_t top_place() {
        return unplaced;
    }
};

} // namespace

// Reads the top of `ops`, which is not empty, into the machine's registers: its kind and order.
[[maybe_unused]] EVALUATE_INLINE static void load_top(machine &m) {
    const op_entry op = m.ops.top->data.op;
    m.top_kind = kind_of(op.symbol);
    m.top_order = order_of(m.top_kind, op.level);
}

[[maybe_unused]] EVALUATE_INLINE static machine hold_machine(stack *nums, stack *ops, int32_t level,
                                                             failure *failed) {
    machine m{nums, ops, hold_stack(nums), hold_stack(ops), level, empty_order, op_unknown, failed};
    if (m.ops.top != nullptr) {
        load_top(m);
    }
    return m;
}

[[maybe_unused]] EVALUATE_INLINE static void store_machine(const machine &m) {
    store_stack(m.num_home, m.nums);
    store_stack(m.op_home, m.ops);
}

// ---------------------------------------------------------------------------------------------
// Failures. Cold, and given no part of the machine, whose state stays in registers only while its
// address never leaves the loop.

// The step fails with `f`, which waits in the entry's record; returns false, for the step's
// own `return`.
[[maybe_unused]] EVALUATE_INLINE static bool fails_with(machine &m, const failure &f) {
    *m.failed = f;
    return false;
}

// The failure of the token in hand, at `token`. The reading places it: it knows where the text it
// gave the loop lies, and the loop keeps no register for that. Its offset is from the token's first
// byte: 0 but for a token that is not whole.
[[gnu::cold]] [[gnu::noinline]] [[maybe_unused]] static failure failed_at(fault kind, const char *token,
                                                                          char symbol) {
    return {.kind = kind, .token = token, .symbol = symbol};
}

// Places the failure of the token in hand, which its reading found at `at` in `text`, the caller's:
// its offset counts from there, and its token, which its words may quote, points into `text`, since
// the copy that the loop read is gone once the reading returns.
[[maybe_unused]] static void place_token(failure *failed, size_t at, std::string_view text) {
    failed->offset += at;
    failed->token = text.data() + at;
}

// An exhausted heap, which has no place.
[[gnu::cold]] [[gnu::noinline]] [[maybe_unused]] static failure failed_memory() {
    return {.kind = fault::no_memory};
}

// A token that is not whole, read where an operand is due or not: its words quote it whole, and
// its offset is that of the byte where it stops being whole. Found here, by the strict reading's
// own rules (../whole.h), once the loop has seen that the token is not whole.
[[gnu::cold]] [[gnu::noinline]] [[maybe_unused]] static failure failed_malformed(const char *token,
                                                                                 bool operand_due) {
    const size_t length = strcspn(token, " ");
    const char *const not_whole = first_not_whole(token, token + length, operand_due);
    return {.kind = fault::malformed,
            .token = token,
            .token_length = length,
            .offset = static_cast<size_t>(not_whole - token)};
}

// An operand out of range, which its words quote whole: up to the space or zero byte after it.
// The token is measured here, not in the loop: a failure's blocks are cold, but they take part in
// the loop's register allocation, and a scan written into them costs the loop registers. Read
// strictly, a token that is not whole is refused for that first, before its value is taken.
template <typename Mode>
[[gnu::cold]] [[gnu::noinline]] [[maybe_unused]] static failure failed_operand(const char *token) {
    const size_t length = strcspn(token, " ");
    if (Mode::strict && first_not_whole(token, token + length, true) != nullptr) {
        return failed_malformed(token, true);
    }
    return {.kind = fault::operand_range, .token = token, .token_length = length};
}

// Whether `c` ends a token: a space, or the zero byte that ends the text (or the piece).
[[maybe_unused]] static bool ends_token(char c) {
    return (static_cast<unsigned char>(c) & ~unsigned{' '}) == 0;
}

// Read strictly, the token at `token` must end at `rest`, the byte after what its reading took: a
// bracket's or an operator's one character, an operand's digits. Comes before the token's own step.
template <typename Mode>
EVALUATE_INLINE static bool whole_up_to(machine &m, const char *token, const char *rest, bool operand_due) {
    if constexpr (Mode::strict) {
        if (!ends_token(*rest)) [[unlikely]] {
            return fails_with(m, failed_malformed(token, operand_due));
        }
    }
    return true;
}

// A reduction's failure, about the top operator. Before any reduction the top's priority is looked
// up, so a symbol without one is named for that first.
template <typename Mode>
[[gnu::cold]] [[gnu::noinline]] static failure failed_reduction(const Mode &mode, fault kind, op_entry op,
                                                                int32_t left, int32_t right,
                                                                const char *incoming) {
    if (!has_priority(op.symbol)) {
        kind = fault::no_priority;
    }
    return {.kind = kind,
            .incoming = incoming,
            .offset = mode.top_place(),
            .left = left,
            .right = right,
            .symbol = op.symbol};
}

// ---------------------------------------------------------------------------------------------
// Tokens: where they end, brackets, operands.

// Returns the end of the token that `p` points into: the first space or zero byte.
[[maybe_unused]] static char *token_end(char *p) {
    while (*p != ' ' && *p != '\0') {
        p++;
    }
    return p;
}

// Past the token that `p` points into and the space after it; the classic interface writes a zero
// byte over that space, as strtok would. Read strictly, the token has been found whole up to `p`,
// so it ends there and no scan for its end is needed.
template <typename Mode> EVALUATE_INLINE static char *next_token(char *p) {
    if constexpr (Mode::strict) {
        static_assert(!Mode::cuts, "a strict reading leaves the text as it is");
        // A branch, not an addition of the comparison: the next token's address would wait on
        // the load of this byte, where a predicted branch lets the next load start at once.
        if (*p == ' ') [[likely]] {
            p++;
        }
        return p;
    }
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
// Read strictly, a bracket must be its one character, wherever it stands.
template <typename Mode> EVALUATE_INLINE static bool open_bracket(machine &m, char **cursor) {
    if constexpr (Mode::strict) {
        if (!whole_up_to<Mode>(m, *cursor, *cursor + 1, false)) {
            return false;
        }
    }
    if (m.level == INT32_MAX) [[unlikely]] {
        return fails_with(m, failed_at(fault::bracket_level, *cursor, '('));
    }
    m.level++;
    *cursor = next_token<Mode>(*cursor + 1);
    return true;
}

// A ")" that closes more than was opened is fatal: below level 0 an operator would rank under the
// end marker, never be reduced, and the run would end with a wrong value. So from level 0 the level
// never goes negative. A caller of the classic interface may still set it below 0 itself; the loop
// is then `checked`, and keeps the level within 32 bits.
template <bool checked, typename Mode> EVALUATE_INLINE static bool close_bracket(machine &m, char **cursor) {
    if constexpr (Mode::strict) {
        if (!whole_up_to<Mode>(m, *cursor, *cursor + 1, false)) {
            return false;
        }
    }
    if (m.level == 0 || (checked && m.level == INT32_MIN)) [[unlikely]] {
        return fails_with(m, failed_at(fault::bracket_level, *cursor, ')'));
    }
    m.level--;
    *cursor = next_token<Mode>(*cursor + 1);
    return true;
}

// The white space that the C library's integer conversion skips before a number, less the space
// itself, which never occurs inside a token: '\t' '\n' '\v' '\f' '\r', codes 9 to 13.
[[maybe_unused]] static bool is_blank(char c) {
    return static_cast<unsigned char>(c) - unsigned{'\t'} < 5;
}

// The value of a decimal digit, or 10 and more for any other character.
[[maybe_unused]] static unsigned digit_value(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'};
}

// Reads the digits at `*cursor` into `*magnitude`, which holds those read before, stopping at the
// first non-digit, where it leaves the cursor; a magnitude beyond `limit` is a fault. `token` is
// where the operand began.
template <typename Mode>
EVALUATE_INLINE static bool read_digits(machine &m, char **cursor, const char *token, int64_t limit,
                                        int64_t *magnitude) {
    char *p = *cursor;
    int64_t value = *magnitude;
    for (unsigned digit = digit_value(*p); digit < 10; digit = digit_value(*++p)) {
        value = value * 10 + digit;
        // Beyond INT32_MAX by a shift, where a comparison would hold 2^31 in a register of the loop's.
        if (limit == INT32_MAX ? (value >> 31) != 0 : value > limit) [[unlikely]] {
            return fails_with(m, failed_operand<Mode>(token));
        }
    }
    *cursor = p;
    *magnitude = value;
    return true;
}

[[maybe_unused]] EVALUATE_INLINE static bool push_number(machine &m, int32_t value) {
    if (!push_held(m.num_home, m.nums, stack_data{.num = value})) [[unlikely]] {
        return fails_with(m, failed_memory());
    }
    return true;
}

// The operand token at `*cursor`, which begins with a digit, converted and pushed. Leaves the
// cursor after the digits, inside the token or at its end; read strictly, at its end.
template <typename Mode> EVALUATE_INLINE static bool push_plain_operand(machine &m, char **cursor) {
    const char *const token = *cursor;
    int64_t magnitude = digit_value(**cursor); // a digit, so the loop starts after it
    ++*cursor;
    // Each reading's chain of steps whole: with the strict step in the classic chain, even as a
    // step that does nothing there, g++ allocates the classic loop's registers worse.
    if constexpr (Mode::strict) {
        return read_digits<Mode>(m, cursor, token, INT32_MAX, &magnitude) &&
               whole_up_to<Mode>(m, token, *cursor, true) && push_number(m, static_cast<int32_t>(magnitude));
    } else {
        return read_digits<Mode>(m, cursor, token, INT32_MAX, &magnitude) &&
               push_number(m, static_cast<int32_t>(magnitude));
    }
}

// Any other operand token, converted as atoi does (white space, one optional sign, the digits up
// to the first non-digit; no digits give 0), but a value outside 32 bits is a fault. Read
// strictly, the token is whole when no white space comes first and digits run to its end.
template <typename Mode> EVALUATE_INLINE static bool push_operand(machine &m, char **cursor) {
    const char *const token = *cursor;
    char *p = *cursor;
    while (is_blank(*p)) {
        p++;
    }
    const char *const blanks_end = p;
    const bool negative = *p == '-';
    p += static_cast<int>(negative || *p == '+');
    const char *const digits = p;
    int64_t magnitude = 0;
    if (!read_digits<Mode>(m, &p, token, negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX}, &magnitude)) {
        return false;
    }
    if constexpr (Mode::strict) {
        if (blanks_end != token || p == digits || !ends_token(*p)) {
            return fails_with(m, failed_malformed(token, true));
        }
    }
    *cursor = p;
    return push_number(m, static_cast<int32_t>(negative ? -magnitude : magnitude));
}

// ---------------------------------------------------------------------------------------------
// Operators: reductions, and the incoming operator.

// Replaces the top operator and the two operands under it by the result, and leaves the machine's
// registers for the top to the caller. The right operand is the one on top. Unless `checked`, the caller
// knows that both are there (see operands_cover_operators). `incoming` is the token of the operator that
// reduces, null for the end marker.
template <bool checked, typename Mode>
EVALUATE_INLINE static bool reduce(machine &m, Mode &mode, const char *incoming) {
    if constexpr (checked) {
        if (m.nums.top == nullptr || m.nums.top->next == nullptr) {
            const op_entry top =
                m.ops.top->data.op; // NOLINT(clang-analyzer-core.NonNullParamChecker): see pop_held
            return fails_with(m, failed_reduction(mode, fault::missing_operand, top, 0, 0, incoming));
        }
    }
    stack_node *const right_node = m.nums.top;
    stack_node *const left_node = right_node->next;
    const int32_t right = right_node->data.num;
    const int32_t left = left_node->data.num;
    int32_t result = 0;
    const fault f = operate_in_loop(left, right, m.top_kind, &result);
    if (f != fault::none) [[unlikely]] {
        // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): see pop_held
        return fails_with(m, failed_reduction(mode, f, m.ops.top->data.op, left, right, incoming));
    }
    pop_held(m.nums);
    replace_top_held(m.nums, stack_data{.num = result});
    pop_held(m.ops);
    mode.reduced();
    return true;
}

// Reduces every pending operator whose priority is at least that of `symbol` (of `kind`), then
// pushes `symbol` at the current level. On an empty stack no priority is computed, so an unknown
// symbol is only rejected later, when it is the top in a comparison. `token` is where `symbol` was
// read; null for the end marker.
template <bool checked, typename Mode>
EVALUATE_INLINE static bool take_operator(machine &m, Mode &mode, char symbol, op_kind kind,
                                          const char *token) {
    if (kind == op_unknown && m.ops.top != nullptr) [[unlikely]] {
        return fails_with(m, failed_at(fault::no_priority, token, symbol));
    }
    const int64_t incoming = order_of(kind, m.level);
    // Equal priorities reduce too: left association. A stack that empties takes the order below
    // every operator, which ends the loop by its own test.
    while (incoming <= m.top_order) {
        if (!reduce<checked>(m, mode, token)) {
            return false;
        }
        if (m.ops.top == nullptr) {
            m.top_order = empty_order;
        } else {
            load_top(m);
        }
    }
    // The symbol and its kind are read again from the text where there is one, rather than kept
    // through the reductions, which want the registers.
    const char pushed = token == nullptr ? symbol : *token;
    if (!push_held(m.op_home, m.ops, stack_data{.op = {pushed, static_cast<int32_t>(m.level)}}) ||
        !mode.pushed(token)) [[unlikely]] {
        return fails_with(m, failed_memory());
    }
    m.top_order = incoming;
    m.top_kind = token == nullptr ? kind : kind_of(pushed);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The loop.

// Reads the tokens from `p` up to the zero byte that ends them and returns where it stopped, or
// null after a fault. A token is read by its first character, an operand up to its first
// non-digit. `expecting_operand` says which token is due, coming in and going out; brackets leave
// it alone. In each state the common token is tested first.
// It is one machine, kept whole for the compiler's registers.
template <bool checked, typename Mode>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
EVALUATE_INLINE static char *scan_tokens(machine &m, Mode &mode, char *p, bool &expecting_operand) {
    if (!expecting_operand) {
        goto operator_due;
    }
operand_due:
    while (*p == ' ') {
        p++;
    }
    if (digit_value(*p) < 10) [[likely]] {
        if (!push_plain_operand<Mode>(m, &p)) {
            return nullptr;
        }
        p = next_token<Mode>(p);
        goto operator_due;
    }
    if (*p == '(') {
        if (!open_bracket<Mode>(m, &p)) {
            return nullptr;
        }
        goto operand_due;
    }
    if (*p == '\0') {
        expecting_operand = true;
        return p;
    }
    if (*p == ')') {
        if (!close_bracket<checked, Mode>(m, &p)) {
            return nullptr;
        }
        goto operand_due;
    }
    if (!push_operand<Mode>(m, &p)) {
        return nullptr;
    }
    p = next_token<Mode>(p);
operator_due:
    while (*p == ' ') {
        p++;
    }
    {
        const op_kind kind = kind_of(*p);
        if (!is_operation(kind)) [[unlikely]] { // a bracket, the end, or an operator of no operation
            if (*p == ')') {
                if (!close_bracket<checked, Mode>(m, &p)) {
                    return nullptr;
                }
                goto operator_due;
            }
            if (*p == '\0') {
                expecting_operand = false;
                return p;
            }
            if (*p == '(') {
                if (!open_bracket<Mode>(m, &p)) {
                    return nullptr;
                }
                goto operator_due;
            }
        }
        if constexpr (Mode::strict) {
            if (!whole_up_to<Mode>(m, p, p + 1, false)) {
                return nullptr;
            }
        }
        if (!take_operator<checked>(m, mode, *p, kind, p)) {
            return nullptr;
        }
    }
    p = next_token<Mode>(p + 1);
    goto operand_due;
}

// The loop on a copy of the machine that never leaves it, so that the compiler keeps it in
// registers whatever the stores to nodes and text might alias; it is copied back at the end. A
// function of its own, called once per text or piece: the registers are allocated for the loop
// alone, not for whatever surrounds it.
template <bool checked, typename Mode>
[[maybe_unused]] [[gnu::noinline]] static char *scan_in_registers(machine &outer, Mode &mode, char *p,
                                                                  bool &expecting_operand) {
    machine m = outer;
    char *const stopped = scan_tokens<checked>(m, mode, p, expecting_operand);
    outer = m;
    return stopped;
}

// The end marker flushes what is pending; the value is then on top of the operands. `end` is the
// place of the end, for a text with no operand at all. A text that ends with an operator leaves
// the last reduction without its right operand, so unless the scan ended after an operand, with
// operands covering operators, the reductions check.
template <typename Mode>
[[maybe_unused]] EVALUATE_INLINE static bool finish(machine &m, Mode &mode, bool checked, size_t end,
                                                    int32_t *value) {
    const bool taken = checked ? take_operator<true>(m, mode, end_marker, op_marker, nullptr)
                               : take_operator<false>(m, mode, end_marker, op_marker, nullptr);
    if (!taken) {
        return false;
    }
    if (m.nums.top == nullptr) {
        return fails_with(m, {.kind = fault::no_operand, .offset = end});
    }
    *value = m.nums.top->data.num;
    return true;
}

// finish on a copy of the machine that never leaves it, as scan_in_registers runs the loop: the
// end marker may reduce every operator of a deep text.
template <typename Mode>
[[maybe_unused]] [[gnu::noinline]] static bool finish_in_registers(machine &outer, Mode &mode, bool checked,
                                                                   size_t end, int32_t *value) {
    machine m = outer;
    const bool ok = finish(m, mode, checked, end, value);
    outer = m;
    return ok;
}

#endif // FAST_MACHINE_H
