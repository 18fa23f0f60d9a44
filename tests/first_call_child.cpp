// SPDX-License-Identifier: MIT
// A host of the shared library that makes its very first call to it on a stack of 8 KiB with a
// guard page below it, as a program that hands a text to a coroutine as soon as it starts would.
// It is linked to bind its own calls lazily and refuses to run under LD_BIND_NOW, so that every
// function the call reaches for the first time, in the host, the library or a library below it,
// is bound from the frame that reaches it. It takes the text from its arguments, so that nothing
// of the C++ runtime's has run before the call but its own start-up. Run by first_call_test.
//   first_call_child ENTRY EXHAUSTED TEXT
// ENTRY is evaluate_text or evaluator_evaluate; EXHAUSTED is 1 for a call that meets a heap used
// up. Prints the bytes of the stack used and the ending (first_call.h), tab-separated, and exits
// with status 0; a call that reaches the guard page ends it by SIGSEGV.
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "first_call.h"
#include "heap.h"
#include "sizes.h"
#include "small_stack.h"

namespace {

struct first_call {
    bool c_interface = false;
    bool exhausted_heap = false;
    const char *text = "";
    evaluation ending;
    evaluator_ending c_ending{};
    char words[first_call_words]{};
};

void call_there(void *context) {
    auto *call = static_cast<first_call *>(context);
    if (call->exhausted_heap) {
        use_up_heap();
    }
    if (call->c_interface) {
        evaluator_evaluate(call->text, strlen(call->text), &call->c_ending, call->words, sizeof call->words);
    } else {
        call->ending = evaluate_text(call->text);
    }
}

// Whether this program was linked to bind its calls when it is loaded (a toolchain's or a
// packager's -z now in the link flags), which would bind the call into the library before it runs.
bool binds_at_load() {
    for (const ElfW(Dyn) *entry = _DYNAMIC; entry->d_tag != DT_NULL; entry++) {
        if (entry->d_tag == DT_BIND_NOW ||
            (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_BIND_NOW) != 0) ||
            (entry->d_tag == DT_FLAGS_1 && (entry->d_un.d_val & DF_1_NOW) != 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: first_call_child evaluate_text|evaluator_evaluate 0|1 TEXT\n");
        return 2;
    }
    if (getenv("LD_BIND_NOW") != nullptr) {
        fprintf(stderr, "first_call_child: LD_BIND_NOW is set, so no call is bound on first use\n");
        return 2;
    }
    if (binds_at_load()) {
        fprintf(stderr, "first_call_child: linked to bind at load, so no call is bound on first use\n");
        return 2;
    }
    first_call call{};
    call.c_interface = std::string_view(argv[1]) == "evaluator_evaluate";
    call.exhausted_heap = std::string_view(argv[2]) == "1";
    call.text = argv[3];
    if (call.exhausted_heap) {
        limit_heap_to(size_t{64} << 20);
    }
    const size_t used = run_on_small_stack(call_stack, call_there, &call);
    if (call.exhausted_heap) {
        give_back_heap();
    }
    const std::string ending =
        call.c_interface ? ending_line(call.c_ending, call.words) : ending_line(call.ending);
    printf("%zu\t%s", used, ending.c_str());
    return 0;
}
