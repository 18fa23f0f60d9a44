// SPDX-License-Identifier: MIT
// The library call, on the form of the evaluator that the build takes (forms.h): evaluate_text
// hands back the ending of the reading it takes, its words made once, as a string.
#include <new>
#include <string>

#include "evaluate_text.h"
#include "failure.h"
#include "forms.h"

#if defined(_GLIBCXX_USE_CXX11_ABI) && !_GLIBCXX_USE_CXX11_ABI
// The older std::string shares one allocation among its copies, so a copy of these needs no
// heap. They are made by the library's own initializer, which runs before any of its host's: in a
// static link the prioritized initializers run first, and a shared library's run before those of
// the program that loads it. Here, not with the failures, so that a program that never calls
// evaluate_text, such as the evaluator's own, links none of this and takes no heap at load.
static const std::string shared_out_of_memory_words __attribute__((init_priority(101))) = out_of_memory_text;
static std::string out_of_memory_words() {
    return shared_out_of_memory_words;
}
#else
// A string holds words this short in place: no heap.
static_assert(sizeof out_of_memory_text <= 16, "the words of an exhausted heap fit a string in place");
static std::string out_of_memory_words() {
    return out_of_memory_text;
}
#endif

static evaluation exhausted_heap() {
    return {0, eval_error::out_of_memory, 0, out_of_memory_words()};
}

// The words are made once, in one allocation where they are longer than a string holds in place.
static evaluation failed_evaluation(const failure &failed) {
    if (failed.kind == fault::no_memory) {
        return exhausted_heap();
    }
    const description d = describe(failed);
    std::string words;
    words.reserve(d.head_length + d.quoted_length);
    words.append(d.head, d.head_length).append(d.quoted, d.quoted_length);
    return {0, d.kind, failed.offset, std::move(words)};
}

// A failure's ending. Out of line, so that a call that ends with a value carries none of it.
[[gnu::noinline]] static evaluation failed_ending(const failure &failed) noexcept {
    try {
        return failed_evaluation(failed);
    } catch (const std::bad_alloc &) {
        return exhausted_heap();
    }
}

evaluation evaluation_of(const reading &r) noexcept {
    if (r.ok) {
        return {r.value, eval_error::none, 0, {}};
    }
    return failed_ending(r.failed);
}

// The call's reading of `text` by `rules`, its value or its failure in this frame.
static evaluation evaluation_by(std::string_view text, eval_rules rules) noexcept {
    int32_t value = 0;
    failure failed;
    if (read_text(text, rules, &value, &failed)) {
        return {value, eval_error::none, 0, {}};
    }
    return failed_ending(failed);
}

evaluation evaluate_text(std::string_view text) noexcept {
    return evaluation_by(text, eval_rules::classic);
}

evaluation evaluate_text(std::string_view text, eval_rules rules) noexcept {
    return evaluation_by(text, rules);
}
