// Shared by the tests: fresh evaluator state, and running code in a child process to see exactly
// what it wrote and how it ended, since the evaluator's fatal paths end the process.
#ifndef SUPPORT_H
#define SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>

#include "fresh_state.h"

struct outcome {
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
    int status;      // the exit status, or 128 + the signal that ended the process
};

// `process` on fresh state, on a writable copy of `text`.
int32_t process_text(const std::string &text);

// Runs `body` in a forked child; a `body` that returns ends the child with status 0.
outcome run_in_child(const std::function<void()> &body);

// `process_text` in a child, for the texts that end the process.
outcome evaluate_in_child(const std::string &text);

// Points standard output at the file `path`, for a child that must meet a failing write.
void output_to(const char *path);

// Checks all three parts of an ending at once.
void expect_ending(const outcome &run, const std::string &out, const std::string &err, int status);

// A regular expression for the stack's assertion report from `operation` (top_stack or pop_stack).
std::string assertion_report(const std::string &operation);

// The seed and count of a randomized test: EVALUATE_SEED and EVALUATE_CASES when set, else the
// fixed defaults that CI uses. A value that is not a whole number ends the test program.
uint64_t random_seed(uint64_t fallback);
int random_cases(int fallback);

#endif
