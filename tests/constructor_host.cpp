// SPDX-License-Identifier: MIT
// A host program that calls the library call from a global constructor, before main, on a heap
// used up: the call must hand back the ending of an exhausted heap, its words made without the
// heap, however early it runs. Linked before the library, as a program's own objects are, so that
// in a static link its constructor comes first in the usual order. Prints that ending on one line.
#include <cstdio>

#include <evaluate/evaluate.h>

#include "heap.h"

namespace {

// 1 + ( 1 + ( ... 1 ), 100 levels never closed: more operands than the call's frame holds, so the
// stacks need the heap. Made in place: a string would need the heap too.
struct deep_text {
    char bytes[700];
    size_t length;
};

deep_text make_deep_text() {
    deep_text text{};
    for (int level = 0; level < 100; level++) {
        for (const char c : {'1', ' ', '+', ' ', '(', ' '}) {
            text.bytes[text.length++] = c;
        }
    }
    text.bytes[text.length++] = '1';
    return text;
}

evaluation at_load;

int evaluate_at_load() {
    const deep_text text = make_deep_text();
    limit_heap_to(size_t{64} << 20);
    use_up_heap();
    at_load = evaluate_text(std::string_view(text.bytes, text.length));
    // At once: the initializers that follow, a coverage runtime's among them, need the heap.
    give_back_heap();
    return 0;
}

const int evaluated = evaluate_at_load();

} // namespace

int main() {
    printf("%s \"%s\" at %zu\n",
           at_load.error == eval_error::out_of_memory ? "out_of_memory" : "another ending",
           at_load.message.c_str(), at_load.offset);
    return evaluated;
}
