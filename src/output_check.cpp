// SPDX-License-Identifier: MIT
#include "output_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char *program_name = nullptr;

// A coverage build's profile is written at exit, which _exit skips; elsewhere this is null.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" [[gnu::weak]] int __llvm_profile_write_file();

static void check_output() {
    if (fflush(stdout) == 0 && ferror(stdout) == 0) {
        return;
    }
    // The errno of the write that failed: the flush's own, or, when an earlier write failed and
    // the flush had nothing left to write, the one that write left behind.
    const int error = errno;
    if (error != 0) {
        fprintf(stderr, "%s: write error: %s\n", program_name, strerror(error));
    } else {
        fprintf(stderr, "%s: write error\n", program_name);
    }
    // Not exit: this runs inside exit already, and a second call is undefined.
    if (__llvm_profile_write_file != nullptr) {
        __llvm_profile_write_file();
    }
    _exit(1);
}

void check_output_at_exit(const char *program) {
    program_name = program;
    atexit(check_output);
}
