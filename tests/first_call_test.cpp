// SPDX-License-Identifier: MIT
// A process's first call to the shared library, on a stack of 8 KiB with a guard page below it:
// every kind of text, through both entries, each in a fresh process (first_call_child) that binds
// its own calls lazily and has no LD_BIND_NOW in its environment, ends as the same call ends here,
// and none reaches the guard. Whatever the call reaches for the first time, in the library or a
// library below it, must not be bound from its deepest frames, where the loader's resolver would
// not fit.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "first_call.h"
#include "heap.h"
#include "small_stack.h"

extern char **environ; // NOLINT(readability-redundant-declaration): unistd.h declares it only for _GNU_SOURCE

namespace {

// This process's environment without LD_BIND_NOW, under which the loader binds every call at load.
std::vector<char *> lazy_environment() {
    std::vector<char *> environment;
    for (char **variable = environ; *variable != nullptr; variable++) {
        if (strncmp(*variable, "LD_BIND_NOW=", strlen("LD_BIND_NOW=")) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    return environment;
}

// The ending that the child must print: the same call's here, on the usual stack.
std::string expected_ending(const stack_case &kind, bool c_interface) {
    const std::string exhausted = "Out of memory";
    if (c_interface) {
        evaluator_ending ending{};
        char words[first_call_words] = {};
        if (kind.exhausted_heap) {
            ending = {0, EVALUATOR_OUT_OF_MEMORY, 0, exhausted.size()};
            exhausted.copy(words, sizeof words - 1);
        } else {
            evaluator_evaluate(kind.text.data(), kind.text.size(), &ending, words, sizeof words);
        }
        return ending_line(ending, words);
    }
    if (kind.exhausted_heap) {
        return ending_line(evaluation{0, eval_error::out_of_memory, 0, exhausted});
    }
    return ending_line(evaluate_text(kind.text));
}

// How a child that printed no ending ended, in words.
std::string how_it_ended(const outcome &run) {
    if (run.status > 128) {
        const int signal = run.status - 128;
        return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")" +
               (signal == SIGSEGV ? ": it reached the guard page below its stack" : "");
    }
    return "exit status " + std::to_string(run.status) + ", " + run.err;
}

TEST(FirstCall, EveryKindOfTextRunsOnEightKiBInAFreshProcess) {
    if (heap_is_sanitized()) {
        GTEST_SKIP()
            << "a sanitizer's instrumentation makes every frame larger, and its allocator ignores the "
               "address-space limit that the exhausted heap needs";
    }
    std::vector<char *> environment = lazy_environment();
    for (const char *entry : {"evaluate_text", "evaluator_evaluate"}) {
        const bool c_interface = std::string_view(entry) == "evaluator_evaluate";
        for (const stack_case &kind : stack_cases()) {
            const std::string name = kind.name + ", " + entry + "'s first call";
            SCOPED_TRACE(name);
            const char *exhausted = kind.exhausted_heap ? "1" : "0";
            const outcome run = run_in_child([&] {
                const char *arguments[] = {FIRST_CALL_CHILD, entry, exhausted, kind.text.c_str(), nullptr};
                execve(FIRST_CALL_CHILD, const_cast<char *const *>(arguments), environment.data());
                _exit(127);
            });
            const size_t tab = run.out.find('\t');
            if (run.status != 0 || tab == std::string::npos) {
                ADD_FAILURE() << name << ": " << how_it_ended(run);
                continue;
            }
            EXPECT_EQ(run.out.substr(tab + 1), expected_ending(kind, c_interface));
            printf("%-36s %-18s %s bytes of the stack\n", kind.name.c_str(), entry,
                   run.out.substr(0, tab).c_str());
        }
    }
}

} // namespace
