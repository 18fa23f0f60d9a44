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
#include "seams.h"

namespace {

// Where the piece being read lies in the whole text.
struct piece_at {
    const char *start = nullptr;
    size_t offset = 0;
    [[nodiscard]] size_t place(const char *token) const {
        return offset + static_cast<size_t>(token - start);
    }
};

// The first reading, which knows only where the piece in hand lies.
template <bool strictly> struct fast_pieces : text_mode<strictly> {
    piece_at piece; // cppcheck-suppress unusedStructMember ; read_text_by sets it and reads it
    static void copied(size_t /*start*/) {}
};

// The locating reading: the fast reading's place of the token in hand, and the places of the
// pending operators, one of which a reduction's failure names.
template <bool strictly> struct locate_mode {
    static constexpr bool cuts = false;
    static constexpr bool strict = strictly;
    piece_at piece;
    place_stack *places = nullptr;
    static void copied(size_t /*start*/) {}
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

// A reading's storage in its frame: both stacks, on first nodes of their own, and the window that
// each piece is copied to.
struct pieces_frame {
    stack_node num_nodes[frame_nodes];
    stack_node op_nodes[frame_nodes];
    stack nums;
    stack ops;
    char window[window_buffer];
};

void open_frame(pieces_frame *f) {
    init_stacks_on(&f->nums, f->num_nodes, &f->ops, f->op_nodes);
}

void close_frame(pieces_frame *f) {
    release_storage(&f->nums);
    release_storage(&f->ops);
}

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

// A piece that starts with a token longer than the window, whose first bytes `window` holds:
// copied on from `text` to `*heap`, doubling, until the bytes copied hold the token's end (a space,
// which the piece takes too, or a zero byte, which ends the text) or the text ends.
piece long_piece(std::string_view text, const char *window, size_t start, char **heap) {
    const size_t rest = text.size() - start;
    size_t copied = window_size;
    if (!grow_long(heap, copied + 1)) {
        return {nullptr, 0};
    }
    memcpy(*heap, window, copied);
    size_t length = rest; // unless the token's end is found sooner
    while (copied < rest) {
        const size_t chunk = std::min(rest - copied, copied);
        if (!grow_long(heap, copied + chunk + 1)) {
            return {nullptr, 0};
        }
        memcpy(*heap + copied, text.data() + start + copied, chunk);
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

// Copies the piece of `text` that starts at `start` to `window`. It is cut from the bytes copied,
// never from the text read again, so that a text changed meanwhile (the caller's race) cannot split
// a token: it ends after the last space copied, or with the text. A window with no space is one
// token, and longer than the window but for a zero byte in it, which ends the text there.
template <typename Mode>
piece take_piece(const Mode &mode, std::string_view text, char *window, size_t start, char **heap) {
    const size_t rest = text.size() - start;
    const size_t copied = std::min(rest, window_size);
    memcpy(window, text.data() + start, copied);
    mode.copied(start);
    const std::string_view bytes(window, copied);
    size_t length = copied;
    if (copied < rest) {
        const size_t space = bytes.rfind(' ');
        if (space != std::string_view::npos) {
            length = space + 1;
        } else if (bytes.find('\0') == std::string_view::npos) {
            return long_piece(text, window, start, heap);
        }
    }
    window[length] = '\0';
    return {window, length};
}

// One reading of the whole of `text` by `mode` on the frame's stacks, empty, piece by piece. The
// failure of a token in hand is placed; a reduction's is placed as `mode` places it.
template <typename Mode>
[[gnu::noinline]] reading read_text_by(pieces_frame *f, std::string_view text, Mode &mode) {
    char *heap = nullptr; // a token longer than the window, copied there
    reading r;
    machine m = hold_machine(&f->nums, &f->ops, 0, &r.failed);
    bool expecting_operand = true;
    size_t length = text.size(); // unless a zero byte ends the text sooner
    bool ok = true;
    for (size_t start = 0; ok && start < length;) {
        const piece p = take_piece(mode, text, f->window, start, &heap);
        if (p.bytes == nullptr) {
            ok = fails_with(m, failed_memory());
        } else {
            mode.piece = {p.bytes, start};
            // Fresh stacks: operands cover operators, so the reductions need no check.
            const char *const stopped = scan_in_registers<false>(m, mode, p.bytes, expecting_operand);
            ok = stopped != nullptr;
            if (!ok && r.failed.token != nullptr) {
                place_token(&r.failed, mode.piece.place(r.failed.token), text);
            } else if (ok && stopped != p.bytes + p.length) { // a zero byte
                length = start + static_cast<size_t>(stopped - p.bytes);
            }
            start += p.length;
        }
    }
    r.ok = ok && finish_in_registers(m, mode, expecting_operand, length, &r.value);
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

// The locating reading of `text` on the frame's stacks, emptied first.
template <bool strictly> reading read_locating(pieces_frame *f, std::string_view text) {
    empty_stacks(&f->nums, &f->ops);
    place_stack places; // NOLINT(cppcoreguidelines-pro-type-member-init): init_places sets it
    init_places(&places);
    locate_mode<strictly> locate{{}, &places};
    const reading r = read_text_by(f, text, locate);
    release_places(&places);
    return r;
}

// Whether two failures of a reduction are the same: the same kind and the same words. (The words
// of a reduction's failure quote no token.)
bool same_failure(const failure &a, const failure &b) {
    const description da = describe(a);
    const description db = describe(b);
    return da.kind == db.kind &&
           std::string_view(da.head, da.head_length) == std::string_view(db.head, db.head_length);
}

// `failed`, a reduction's failure in a first reading, placed by the locating reading of `text`.
// Where that reading fails otherwise or not at all, the text has changed meanwhile (the caller's
// race): `failed` stands, at offset 0. Where it runs out of heap, so does the call.
[[gnu::noinline]] failure located(pieces_frame *f, std::string_view text, eval_rules rules,
                                  const failure &failed) {
    const reading again =
        rules == eval_rules::strict ? read_locating<true>(f, text) : read_locating<false>(f, text);
    if (!again.ok && again.failed.kind == fault::no_memory) {
        return again.failed;
    }
    failure placed = failed;
    placed.offset = !again.ok && same_failure(again.failed, failed) ? again.failed.offset : 0;
    return placed;
}

// The first reading of `text` by `mode`, a reduction's failure placed by the locating reading.
template <typename Mode> reading read_and_place(pieces_frame *f, std::string_view text, Mode &mode) {
    reading r = read_text_by(f, text, mode);
    if (!r.ok && r.failed.offset == unplaced) {
        r.failed = located(f, text, Mode::strict ? eval_rules::strict : eval_rules::classic, r.failed);
    }
    return r;
}

// A first reading that calls `after_copy` once each piece's bytes are copied, before it is cut.
struct racing_pieces : fast_pieces<false> {
    copied_hook after_copy = nullptr;
    void copied(size_t start) const {
        after_copy(start);
    }
};

} // namespace

[[gnu::noinline]] bool read_pieces(std::string_view text, eval_rules rules, int32_t *value, failure *failed) {
    pieces_frame f; // NOLINT(cppcoreguidelines-pro-type-member-init): open_frame sets up what is read
    open_frame(&f);
    reading r;
    if (rules == eval_rules::strict) {
        fast_pieces<true> mode;
        r = read_and_place(&f, text, mode);
    } else {
        fast_pieces<false> mode;
        r = read_and_place(&f, text, mode);
    }
    close_frame(&f);
    *value = r.value;
    *failed = r.failed;
    return r.ok;
}

[[gnu::noinline]] reading read_located(std::string_view text, eval_rules rules) {
    pieces_frame f; // NOLINT(cppcoreguidelines-pro-type-member-init): open_frame sets up what is read
    open_frame(&f);
    const reading r =
        rules == eval_rules::strict ? read_locating<true>(&f, text) : read_locating<false>(&f, text);
    close_frame(&f);
    return r;
}

[[gnu::noinline]] reading read_two_texts(std::string_view first, std::string_view second) {
    pieces_frame f; // NOLINT(cppcoreguidelines-pro-type-member-init): open_frame sets up what is read
    open_frame(&f);
    fast_pieces<false> mode;
    reading r = read_text_by(&f, first, mode);
    if (!r.ok && r.failed.offset == unplaced) {
        r.failed = located(&f, second, eval_rules::classic, r.failed);
    }
    close_frame(&f);
    return r;
}

[[gnu::noinline]] reading read_changing(std::string_view text, copied_hook after_copy) {
    pieces_frame f; // NOLINT(cppcoreguidelines-pro-type-member-init): open_frame sets up what is read
    open_frame(&f);
    racing_pieces mode;
    mode.after_copy = after_copy;
    const reading r = read_and_place(&f, text, mode);
    close_frame(&f);
    return r;
}
