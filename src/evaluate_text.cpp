// SPDX-License-Identifier: MIT
// The library call: evaluate_text, on stacks of its own whose first nodes are in the call's frame.
// A short text is read whole by a function of its own; a longer one, and any text that fails,
// through a window, piece by piece. It hands every ending back: the value, or the kind, words and
// place of what stopped it, and never ends the process.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "evaluate.h"
#include "failure.h"
#include "scan.h"
#include "two_readings.h"

namespace {

// After an error, evaluate_text reads the text again keeping the place of every pending operator,
// which a failure of a reduction names: the fast reading pays nothing for places it never reports.
struct locate_mode {
    static constexpr bool cuts = false;
    static constexpr bool locates = true;
    std::vector<size_t> pending;   // the places of the operators on the stack, bottom first
    const char *segment = nullptr; // where the piece being read starts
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

} // namespace

// The text is read through a window: pieces of it copied to a buffer on the stack, each ended by a
// zero byte, so that the loop finds the end as process does, with no end pointer to keep in a
// register. A piece ends after a space, so that no token is split. The fuzz build makes the window
// small, so that its short inputs are read in many pieces.
#ifndef EVALUATE_WINDOW_SIZE
#define EVALUATE_WINDOW_SIZE 4096 // NOLINT(cppcoreguidelines-macro-usage): a build may set it
#endif
static constexpr size_t window_size = EVALUATE_WINDOW_SIZE;
static_assert(window_size > 0, "a piece holds at least one byte");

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

// A failure's words may quote its token, which lies in the piece, and the piece goes with the
// frame that read it: the token is copied to `kept` while it is still at hand. Cold, and out of
// line: the piece loop is no place for a string's code.
[[gnu::cold]] [[gnu::noinline]] static void keep_token(failure *f, std::string *kept) {
    kept->assign(f->token, f->token_length);
    f->token = kept->data();
}

// Reads the whole text in `mode` on the two empty stacks, piece by piece. Returns whether it gave a
// value, in `*value`; if not, `*failed` says why, its token kept in `*kept`.
template <typename Mode>
static bool read_text(std::string_view text, Mode &mode, stack *nums, stack *ops, int32_t *value,
                      failure *failed, std::string *kept) {
    size_t length = text.size(); // until a zero byte ends the text sooner
    char window[window_size + 1];
    std::string long_piece;
    machine m = hold_machine(nums, ops, 0);
    bool expecting_operand = true;
    bool ok = true;
    for (size_t start = 0; ok && start < length;) {
        const size_t piece = piece_length(text.substr(start));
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
        // Fresh stacks: operands cover operators, so the reductions need no check.
        const char *const stopped = scan_in_registers<false>(m, mode, copy, expecting_operand);
        ok = stopped != nullptr;
        if (!ok) {
            keep_token(&m.failed, kept);
        } else if (stopped != copy + piece) { // the scan met a zero byte, which ends the text
            length = start + static_cast<size_t>(stopped - copy);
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

// Empties both stacks, keeping their storage, for a second reading.
static void empty_stacks(stack *nums, stack *ops) {
    for (stack *s : {nums, ops}) {
        held_stack held = hold_stack(s);
        while (held.top != nullptr) {
            pop_held(held);
        }
        store_stack(s, held);
    }
}

// How a failed reading ends: the kind and the words of its failure, at its place.
static evaluation ending_of(const failure &f) {
    const description d = describe(f);
    std::string words(d.head, d.head_length);
    words.append(d.quoted, d.quoted_length);
    return {0, d.kind, f.offset, std::move(words)};
}

// The first reading is fast and keeps no places. After an error the second keeps them, to find
// the place; an exhausted heap is handed back as it is, without one.
static evaluation evaluate_on(std::string_view first, std::string_view second, stack *nums, stack *ops) {
    int32_t value = 0;
    failure failed{};
    std::string kept;
    text_mode fast;
    if (read_text(first, fast, nums, ops, &value, &failed, &kept)) {
        return {value, eval_error::none, 0, {}};
    }
    evaluation ending = ending_of(failed);
    if (failed.kind == fault::no_memory) {
        return ending;
    }
    empty_stacks(nums, ops);
    locate_mode locate;
    std::string kept_again;
    read_text(second, locate, nums, ops, &value, &failed, &kept_again);
    evaluation located = ending_of(failed);
    if (located.error == ending.error && located.message == ending.message) {
        return located;
    }
    // The text changed between the readings, which is the caller's race: the second reading met
    // another text. The first reading's ending stands, at no place, and never a value.
    ending.offset = 0;
    return ending;
}

// The words of an exhausted heap, made when the library call is loaded: handing back a copy needs
// no heap with either std::string ABI (a short string, or a shared one). Here, not with the
// failures, so that a program that never calls evaluate_text, such as the evaluator's own, links
// none of this: under the older ABI the words take the heap at load, and a program loaded with
// none to spare would end there.
static const std::string out_of_memory_words = out_of_memory_text;

// Each stack's first nodes are in the call's frame: a call whose stacks never hold more than this
// many elements at once takes no heap for them.
static constexpr size_t frame_nodes = 64;

evaluation evaluate_two_readings(std::string_view first, std::string_view second) noexcept {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums{};
    stack ops{};
    init_stack_on(&nums, num_nodes, frame_nodes);
    init_stack_on(&ops, op_nodes, frame_nodes);
    evaluation result{};
    try {
        result = evaluate_on(first, second, &nums, &ops);
    } catch (const std::bad_alloc &) {
        result = {0, eval_error::out_of_memory, 0, out_of_memory_words};
    }
    release_storage(&nums);
    release_storage(&ops);
    return result;
}

// Texts up to this many bytes are read whole, by a function of their own with the loop inlined.
static constexpr size_t short_text = 512;

// Copies `n` bytes: up to 16 in two moves that may overlap, where a call of memcpy and its choice of
// method would cost about as much as the copy; more by memcpy.
[[gnu::always_inline]] static inline void copy_short(char *to, const char *from, size_t n) {
    if (n > 16) {
        memcpy(to, from, n);
    } else if (n >= 8) {
        memcpy(to, from, 8);
        memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        memcpy(to, from, 4);
        memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; i++) {
            to[i] = from[i];
        }
    }
}

// A short text read in one piece, its copy and its stacks' first nodes in this frame, the loop
// inlined, so that the machine lives in this function's registers and is never copied. Returns
// whether it gave a value. A text that fails is read again by the general path, which finds the
// words and the place: the cost of an error is not the common call's.
static bool evaluate_short(std::string_view text, int32_t *value) {
    char copy[short_text + 1];
    char *const end = copy + text.size();
    copy_short(copy, text.data(), text.size());
    *end = '\0';
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): init_stack_on sets every field, and
    stack nums; // zeros first would cost a short call 8 instructions
    stack ops;  // NOLINT(cppcoreguidelines-pro-type-member-init): as nums
    init_stack_on(&nums, num_nodes, frame_nodes);
    init_stack_on(&ops, op_nodes, frame_nodes);
    machine m = hold_machine(&nums, &ops, 0);
    text_mode mode;
    bool expecting_operand = true;
    // Fresh stacks: operands cover operators, so the reductions need no check.
    const bool ok = scan_tokens<false>(m, mode, copy, expecting_operand) != nullptr &&
                    finish(m, mode, expecting_operand, 0, value);
    if (nums.blocks != nullptr) {
        release_storage(&nums);
    }
    if (ops.blocks != nullptr) {
        release_storage(&ops);
    }
    return ok;
}

evaluation evaluate_text(std::string_view text) noexcept {
    if (text.size() <= short_text) {
        int32_t value = 0;
        if (evaluate_short(text, &value)) {
            return {value, eval_error::none, 0, {}};
        }
    }
    return evaluate_two_readings(text, text);
}
