// SPDX-License-Identifier: MIT
#include "failure.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

// The head of a failure's words, written in place. No case writes more than the head holds: the
// longest is an overflow of two 11-character operands.
struct head_writer {
    description *d;
    // Nothing checks the bound here, so new or longer words must be counted against the 48 bytes
    // of the head.
    void character(char c) const {
        d->head[d->head_length++] = c; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index): see above
    }
    void text(std::string_view words) const {
        for (const char c : words) {
            character(c);
        }
    }
    void number(int32_t n) const {
        // Ten digits and a sign are the most an int32_t needs, so to_chars cannot run out of room
        // and its error code goes unread. It writes no zero byte; the length comes from the
        // pointer it returns.
        char digits[11]; // -2147483648
        const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), n);
        text({digits, static_cast<size_t>(written.ptr - digits)});
    }
};

} // namespace

description describe(const failure &f) {
    description d; // NOLINT(cppcoreguidelines-pro-type-member-init): the head is written as far as it is used
    head_writer w{&d};
    switch (f.kind) {
    // Kind and lengths keep their initial values, so the head stays unwritten and must not be
    // read.
    case fault::none:
        break;
    case fault::no_priority:
        d.kind = eval_error::unknown_operator;
        w.text("You should never have come here, ");
        w.character(f.symbol);
        break;
    case fault::no_operation:
        d.kind = eval_error::unknown_operator;
        w.text("Sir, you have a bug, ");
        w.character(f.symbol);
        break;
    case fault::bracket_level:
        d.kind = eval_error::bracket_out_of_range;
        w.text("Bracket level out of range: ");
        w.character(f.symbol);
        break;
    // A left operand of 7 and the symbol '/' give "Division by zero: 7 / 0".
    case fault::zero_divisor:
        d.kind = eval_error::division_by_zero;
        w.text("Division by zero: ");
        w.number(f.left);
        w.character(' ');
        w.character(f.symbol);
        w.character(' ');
        w.number(f.right);
        break;
    // At its longest 10 + 11 + 3 + 11 = 35 characters, within the head's 48.
    case fault::overflow:
        d.kind = eval_error::overflow;
        w.text("Overflow: ");
        w.number(f.left);
        w.character(' ');
        w.character(f.symbol);
        w.character(' ');
        w.number(f.right);
        break;
    case fault::operand_range:
        d.kind = eval_error::operand_out_of_range;
        w.text("Operand out of range: ");
        // Only the pointer is kept, since a token can be longer than the head; the text must
        // outlive the description.
        d.quoted = f.token;
        d.quoted_length = f.token_length;
        break;
    // Both faults share one public kind and the same words; only the failure's offset, which is
    // not copied here, can tell them apart.
    case fault::missing_operand:
    case fault::no_operand:
        d.kind = eval_error::missing_operand;
        w.text("Missing operand");
        break;
    case fault::no_memory:
        d.kind = eval_error::out_of_memory;
        w.text(out_of_memory_text);
        break;
    case fault::malformed:
        d.kind = eval_error::malformed_token;
        w.text("Malformed token: ");
        d.quoted = f.token;
        d.quoted_length = f.token_length;
        break;
    }
    return d;
}

void exit_with_words(const failure &f) {
    const description d = describe(f);
    fwrite(d.head, 1, d.head_length, stdout);
    // Without a quoted token the pointer is null, and fwrite is not handed it.
    if (d.quoted_length > 0) {
        fwrite(d.quoted, 1, d.quoted_length, stdout);
    }
    fputs(" \n", stdout);
    // exit flushes stdout, so the words still buffered there get written; _Exit or abort could
    // lose them.
    exit(1);
}
