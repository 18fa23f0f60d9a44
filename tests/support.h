// Shared by the tests: fresh evaluator state, and running code in a child process to see exactly
// what it wrote and how it ended, since the evaluator's fatal paths end the process.
#ifndef SUPPORT_H
#define SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fresh_state.h"
#include "llstack.h"

struct outcome {
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
    int status;      // the exit status, or 128 + the signal that ended the process
};

// `process` on fresh state, on a writable copy of `text`.
int32_t evaluate_text(const std::string &text);

// Runs `body` in a forked child; a `body` that returns ends the child with status 0.
outcome run_in_child(const std::function<void()> &body);

// `evaluate_text` in a child, for the texts that end the process.
outcome evaluate_in_child(const std::string &text);

// Runs the program at `path` with `args`, its standard input read from `stdin_fd`.
outcome run_program(const std::string &path, const std::vector<std::string> &args, int stdin_fd);

// Returns "" when `run` (from evaluate_in_child) ended in one of the evaluator's defined ways: a
// value; one of its messages on standard output with status 1; or the stack's assertion report
// and an abort. Otherwise says what was wrong.
std::string undefined_ending(const outcome &run);

// The seed and count of a randomized test: EVALUATE_SEED and EVALUATE_CASES when set, else the
// fixed defaults that CI uses.
uint64_t random_seed(uint64_t fallback);
int random_cases(int fallback);

// Bytes of heap in use now, as the allocator in this build counts them.
size_t heap_in_use();

// Pops every element of `s`, then releases the handle, which create_stack made with new.
void release_stack(stack *s);

#endif
