// SPDX-License-Identifier: MIT
// The fast form's reading of any text (fast.h): piece by piece through a window in the frame, on
// stacks whose first nodes are in the frame too. A first reading knows the place of the token in
// hand; a reduction's failure is placed by a second, locating reading, which keeps the place of
// every pending operator.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../llstack_storage.h"
#include "../places.h"
#include "../sizes.h"
#include "fast.h"
#include "machine.h"

namespace {

// Where the piece being read lies in the whole text.
struct piece_at {
    const char *start = nullptr;
    size_t offset = 0;
    [[nodiscard]] size_t place(const char *token) const {
        return offset + static_cast<size_t>(token - start);
    }
};

// The locating reading: the fast reading's place of the token in hand, and the places of the
// pending operators, one of which a reduction's failure names.
struct locate_mode {
    static constexpr bool cuts = false;
    piece_at piece;
    place_stack *places = nullptr;
    [[nodiscard]] size_t place(const char *token) const {
        return piece.place(token);
    }
    // The end marker, pushed last, is no token of the text.
    [[nodiscard]] bool pushed(const char *token) const {
        return push_place(places, token == nullptr ? 0 : place(token));
    }
    void reduced() const {
        pop_place(places);
    }
    [[nodiscard]] size_t top_place() const {
        return ::top_place(places);
    }
};

// The first reading, which knows only where the piece in hand lies.
struct fast_pieces : text_mode {
    piece_at piece; // cppcheck-suppress unusedStructMember ; read_pieces sets it and reads it
};

// Where a reading takes its pieces: `text`, copied through `window`.
struct source {
    std::string_view text;
    char *window;
    copied_hook after_copy;
    bool finishes; // whether the end marker comes after the text: not before a refused token
};

// A piece of the text, copied and ended by a zero byte.
struct piece {
    char *bytes; // null when the heap had no room for it
    size_t length;
};

// Grows `*bytes`, a heap block or null, to `size` bytes, keeping what it holds.
bool grow_long(char **bytes, size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): a plain null on failure, the block kept
    auto *grown = static_cast<char *>(realloc(*bytes, size));
    if (grown == nullptr) {
        return false;
    }
    *bytes = grown;
    return true;
}

// A piece that starts with a token longer than the window, whose first bytes the window holds:
// copied on from the text to `*heap`, doubling, until the bytes copied hold the token's end (a
// space, which the piece takes too, or a zero byte, which ends the text) or the text ends.
piece long_piece(const source &from, size_t start, char **heap) {
    const size_t rest = from.text.size() - start;
    size_t copied = window_size;
    if (!grow_long(heap, copied + 1)) {
        return {nullptr, 0};
    }
    memcpy(*heap, from.window, copied);
    size_t length = rest; // unless the token's end is found sooner
    while (copied < rest) {
        const size_t chunk = std::min(rest - copied, copied);
        if (!grow_long(heap, copied + chunk + 1)) {
            return {nullptr, 0};
        }
        memcpy(*heap + copied, from.text.data() + start + copied, chunk);
        const size_t end = std::string_view(*heap + copied, chunk).find_first_of(std::string_view(" \0", 2));
        if (end != std::string_view::npos) {
            length = copied + end + 1;
            break;
        }
        copied += chunk;
    }
    (*heap)[length] = '\0';
    return {*heap, length};
}

// Copies the piece that starts at `start`. It is cut from the bytes copied, never from the text
// read again, so that a text changed meanwhile (the caller's race) cannot split a token: it ends
// after the last space copied, or with the text. A window with no space is one token, and longer
// than the window but for a zero byte in it, which ends the text there.
piece take_piece(const source &from, size_t start, char **heap) {
    const size_t rest = from.text.size() - start;
    const size_t copied = std::min(rest, window_size);
    memcpy(from.window, from.text.data() + start, copied);
    if (from.after_copy != nullptr) {
        from.after_copy(start);
    }
    const std::string_view bytes(from.window, copied);
    size_t length = copied;
    if (copied < rest) {
        const size_t space = bytes.rfind(' ');
        if (space != std::string_view::npos) {
            length = space + 1;
        } else if (bytes.find('\0') == std::string_view::npos) {
            return long_piece(from, start, heap);
        }
    }
    from.window[length] = '\0';
    return {from.window, length};
}

// One reading of the whole text by `mode` on the two stacks, empty, piece by piece. A failure's
// quoted token points into a piece, which is gone when this returns; quote_in finds it in the text.
template <typename Mode>
[[gnu::noinline]] reading read_pieces(const source &from, Mode &mode, stack *nums, stack *ops) {
    char *heap = nullptr; // a token longer than the window, copied there
    reading r;
    machine m = hold_machine(nums, ops, 0, &r.failed);
    bool expecting_operand = true;
    size_t length = from.text.size(); // unless a zero byte ends the text sooner
    bool ok = true;
    for (size_t start = 0; ok && start < length;) {
        const piece p = take_piece(from, start, &heap);
        if (p.bytes == nullptr) {
            ok = fails_with(m, failed_memory());
        } else {
            mode.piece = {p.bytes, start};
            // Fresh stacks: operands cover operators, so the reductions need no check.
            const char *const stopped = scan_in_registers<false>(m, mode, p.bytes, expecting_operand);
            ok = stopped != nullptr;
            if (!ok && r.failed.token != nullptr) {
                r.failed.offset = mode.piece.place(r.failed.token);
            } else if (ok && stopped != p.bytes + p.length) { // a zero byte
                length = start + static_cast<size_t>(stopped - p.bytes);
            }
            start += p.length;
        }
    }
    r.ok = ok && (!from.finishes || finish_in_registers(m, mode, expecting_operand, length, &r.value));
    store_machine(m);
    free(heap); // NOLINT(cppcoreguidelines-no-malloc): taken by realloc in grow_long
    return r;
}

// Empties both stacks, keeping their storage, for a second reading.
void empty_stacks(stack *nums, stack *ops) {
    for (stack *s : {nums, ops}) {
        held_stack held = hold_stack(s);
        while (held.top != nullptr) {
            pop_held(held);
        }
        store_stack(s, held);
    }
}

// Whether two failures of a reduction are the same: the same kind and the same words. (The words
// of a reduction's failure quote no token.)
bool same_failure(const failure &a, const failure &b) {
    const description da = describe(a);
    const description db = describe(b);
    return da.kind == db.kind &&
           std::string_view(da.head, da.head_length) == std::string_view(db.head, db.head_length);
}

// `failed`, a reduction's failure in a fast reading of `from`, placed by reading `from` again
// keeping places. Where that reading fails otherwise or not at all, the text has changed meanwhile
// (the caller's race): `failed` stands, at offset 0. Where it runs out of heap, so does the call.
[[gnu::noinline]] failure located(const source &from, const failure &failed, stack *nums, stack *ops) {
    empty_stacks(nums, ops);
    place_stack places; // NOLINT(cppcoreguidelines-pro-type-member-init): init_places sets it
    init_places(&places);
    locate_mode locate{{}, &places};
    const reading again = read_pieces(from, locate, nums, ops);
    release_places(&places);
    if (!again.ok && again.failed.kind == fault::no_memory) {
        return again.failed;
    }
    failure placed = failed;
    placed.offset = !again.ok && same_failure(again.failed, failed) ? again.failed.offset : 0;
    return placed;
}

} // namespace

void quote_in(failure *failed, std::string_view text) {
    if (failed->kind == fault::operand_range) {
        failed->token = text.data() + failed->offset;
    }
}

[[gnu::noinline]] reading read_pieces(std::string_view first, std::string_view second, copied_hook after_copy,
                                      bool finishes) {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums{};
    stack ops{};
    init_stack_on(&nums, num_nodes, frame_nodes);
    init_stack_on(&ops, op_nodes, frame_nodes);
    char window[window_buffer];
    fast_pieces fast;
    reading r = read_pieces({first, window, after_copy, finishes}, fast, &nums, &ops);
    if (!r.ok && r.failed.offset == unplaced) {
        r.failed = located({second, window, nullptr, finishes}, r.failed, &nums, &ops);
    }
    release_storage(&nums);
    release_storage(&ops);
    if (!r.ok) {
        quote_in(&r.failed, first);
    }
    return r;
}

[[gnu::noinline]] reading read_located(std::string_view text, bool finishes) {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums{};
    stack ops{};
    init_stack_on(&nums, num_nodes, frame_nodes);
    init_stack_on(&ops, op_nodes, frame_nodes);
    char window[window_buffer];
    place_stack places; // NOLINT(cppcoreguidelines-pro-type-member-init): init_places sets it
    init_places(&places);
    locate_mode locate{{}, &places};
    reading r = read_pieces({text, window, nullptr, finishes}, locate, &nums, &ops);
    release_places(&places);
    release_storage(&nums);
    release_storage(&ops);
    if (!r.ok) {
        quote_in(&r.failed, text);
    }
    return r;
}
