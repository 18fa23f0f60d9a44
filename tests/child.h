// SPDX-License-Identifier: MIT
// Running code in a child process to see exactly what it wrote and how it ended, since the
// evaluator's fatal paths and the stack's assertions end the process; and the seed and count of
// the randomized tests.
#ifndef CHILD_H
#define CHILD_H

#include <cstdint>
#include <functional>
#include <string>

struct outcome {
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
    int status;      // the exit status, or 128 + the signal that ended the process
};

// Runs `body` in a forked child; a `body` that returns ends the child with status 0.
outcome run_in_child(const std::function<void()> &body);

// Points standard output at the file `path`, for a child that must meet a failing write.
void output_to(const char *path);

// A memory file sealed against writing, whose writes fail with EPERM.
int sealed_memory_file();

// Checks all three parts of an ending at once.
void expect_ending(const outcome &run, const std::string &out, const std::string &err, int status);

// A regular expression for the stack's assertion report from `operation` (top_stack or pop_stack).
std::string assertion_report(const std::string &operation);

// The seed and count of a randomized test: EVALUATE_SEED and EVALUATE_CASES when set, else the
// fixed defaults that CI uses. A value that is not a whole number ends the test program.
uint64_t random_seed(uint64_t fallback);
int random_cases(int fallback);

#endif
