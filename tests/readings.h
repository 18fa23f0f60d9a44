// SPDX-License-Identifier: MIT
// readings: every way of evaluating a text that the tests hold to the same tables. The library
// call: evaluate_text as a caller calls it, each reading of each form alone through the seam of
// src/forms.h (the plain form's; the fast form's short reading, pieces and locating reading, where
// the build has the fast form), and the C interface, each by the classic rules and strictly. The
// classic interface: process by each form.
#ifndef READINGS_H
#define READINGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "child.h"
#include "evaluate.h"
#include "forms.h"

struct reading_way {
    const char *name; // "evaluate_text", "the plain form", "the fast form's pieces", ...
    evaluation (*read)(std::string_view text);
    size_t longest; // the longest text it reads
    // The C interface, whose words come back in a buffer: `read` copies them to a string, on the
    // heap, as the library never does, so the heap it takes is not the library's alone.
    bool by_c_interface;
    // Whether it copies a token longer than the fast form's window to the heap.
    bool copies_long_tokens;
    eval_rules rules; // the classic reading, or the strict one
};

// The ways this build has: evaluate_text first.
const std::vector<reading_way> &reading_ways();

// Expects every way that reads `text` to end as `expected`, and every strict one as `strictly`: the
// same value, kind, offset and words. A difference names the way that differs. A text whose tokens
// are all whole ends so by both.
void expect_every_reading(std::string_view text, const evaluation &expected, const evaluation &strictly);
void expect_every_reading(std::string_view text, const evaluation &expected);

// The same, each way in a child of its own: a way that faults (a read beyond a guard page, say)
// fails the test naming the text's length and the way, where in this process it would end the
// whole test binary.
void expect_every_reading_apart(std::string_view text, const evaluation &expected,
                                const evaluation &strictly);
void expect_every_reading_apart(std::string_view text, const evaluation &expected);

// An ending as one call by a way of reading handed it back, held without a byte of heap of the
// test's own, so that the heap and the stack counted around the call are the library's alone: the C
// interface's words go straight to a buffer here.
struct seen_ending {
    int kind = 0;
    int32_t value = 0;
    size_t offset = 0;
    size_t words_length = 0;
    char words[160] = {};
};
seen_ending call_by(const reading_way &way, const std::string &text);

// A seen ending on one line; two are the same ending exactly when their lines are.
std::string shown(const seen_ending &s);

// The classic interface by each form this build has.
struct classic_way {
    const char *name; // "process, the plain form", "process, the fast form"
    form way;
};
const std::vector<classic_way> &classic_ways();

// `process` by `way` on fresh state, on a writable copy of `text`; in a child for the texts that
// end the process, its value printed.
int32_t process_by_way(const classic_way &way, const std::string &text);
// `process` by `way` on fresh state, on `text` itself, which it splits in place.
int32_t process_in_place_by(const classic_way &way, char *text);
outcome process_by_way_in_child(const classic_way &way, const std::string &text);

#endif
