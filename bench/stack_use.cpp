// SPDX-License-Identifier: MIT
// How deep each kind of text takes the library call into its stack. Each kind runs in a child of
// its own, on a stack of its own with a guard page below it (support/small_stack.cpp), in one of
// two ways:
//   stack_use           warm: on a stack of the size the header promises, once the same text has
//                       run on the usual stack, so that every function it calls is already bound,
//                       as in a program that has run a while;
//   stack_use --first   the process's first call, nothing of the library's called before it (this
//                       program calls none before the children start), on a stack large enough
//                       for whatever the loader adds when it binds a function on first use; the
//                       bytes it takes tell whether it would fit the promised size.
// Prints a line per kind: its name, the bytes of the stack it used, and whether it ended as on the
// usual stack; a kind that reaches the guard page ends its child, and the line says so. Exits
// with status 1 unless every kind fits the stack it ran on and ends the same.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <evaluate/evaluate.h>

#include "heap.h"
#include "sizes.h"
#include "small_stack.h"

namespace {

struct small_run {
    const stack_case *kind = nullptr;
    evaluation ending;
};

void evaluate_there(void *context) {
    auto *run = static_cast<small_run *>(context);
    if (run->kind->exhausted_heap) {
        use_up_heap();
    }
    run->ending = evaluate_text(run->kind->text);
}

bool same(const evaluation &a, const evaluation &b) {
    return a.value == b.value && a.error == b.error && a.offset == b.offset && a.message == b.message;
}

// Room for a first call and the loader's resolver wherever it runs: several times the promise.
constexpr size_t roomy_stack = 8 * call_stack;

// In the child: 0 when it ends the same, 1 when not.
int measure(const stack_case &kind, bool first_call) {
    evaluation expected{};
    if (!first_call) {
        expected = evaluate_text(kind.text);
    }
    if (kind.exhausted_heap) {
        limit_heap_to(size_t{64} << 20);
    }
    small_run run{&kind, {}};
    const size_t used = run_on_small_stack(first_call ? roomy_stack : call_stack, evaluate_there, &run);
    if (kind.exhausted_heap) {
        give_back_heap();
        expected = {0, eval_error::out_of_memory, 0, "Out of memory"};
    } else if (first_call) {
        expected = evaluate_text(kind.text);
    }
    const bool ended_the_same = same(run.ending, expected);
    printf("%s\t%zu\t%s\n", kind.name.c_str(), used, ended_the_same ? "the same ending" : "another ending");
    fflush(stdout);
    return ended_the_same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const bool first_call = argc == 2 && strcmp(argv[1], "--first") == 0;
    if (argc > 2 || (argc == 2 && !first_call)) {
        fprintf(stderr, "usage: stack_use [--first]\n");
        return 2;
    }
    int failed = 0;
    for (const stack_case &kind : stack_cases()) {
        fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            _exit(measure(kind, first_call));
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status)) {
            printf("%s\t-\tthe guard page reached\n", kind.name.c_str());
        }
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0 ? 1 : 0;
    }
    return failed;
}
