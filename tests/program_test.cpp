// SPDX-License-Identifier: MIT
// The program run as a user runs it: the built binary in a child process, its output read back
// byte for byte.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "heap.h"

namespace {

const char *const expected_output = "The expression is: 1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )\n"
                                    "The result is 14 \n";

// Runs `program` with `args` and its standard input read from `stdin_fd`; `prepare` runs in the
// child just before the program starts, to set up its standard output. SIGPIPE is set to its
// default there, as a shell would leave it.
outcome run_binary(const char *program, const std::vector<std::string> &args, int stdin_fd,
                   const std::function<void()> &prepare) {
    return run_in_child([&] {
        std::vector<char *> argv{const_cast<char *>(program)};
        std::transform(args.begin(), args.end(), std::back_inserter(argv),
                       [](const std::string &arg) { return const_cast<char *>(arg.c_str()); });
        argv.push_back(nullptr);
        dup2(stdin_fd, STDIN_FILENO);
        signal(SIGPIPE, SIG_DFL);
        prepare();
        execv(program, argv.data());
        _exit(127);
    });
}

outcome run_program(
    const std::vector<std::string> &args, int stdin_fd, const std::function<void()> &prepare = [] {}) {
    return run_binary(EVALUATE_PROGRAM, args, stdin_fd, prepare);
}

// What a program started as run_program starts the evaluator finds when its main starts
// (tests/start_probe.cpp): what descriptor 1 names ("closed" when nothing does), and the bytes of
// heap that the allocator holds already. Start-up code that runs before main, an LD_PRELOAD
// library's, can take both.
struct start_state {
    std::string descriptor_1;
    size_t heap;
};

start_state state_at_main(const std::function<void()> &prepare) {
    const outcome probe = run_binary(EVALUATE_START_PROBE, {}, STDIN_FILENO, prepare);
    const std::string descriptor = "descriptor 1: ";
    const std::string heap = "\nheap: ";
    const size_t at_heap = probe.err.find(heap);
    if (probe.status != 0 || probe.err.rfind(descriptor, 0) != 0 || at_heap == std::string::npos) {
        ADD_FAILURE() << "the start probe ended with status " << probe.status << " and wrote: " << probe.err;
        return {"", 0};
    }
    return {probe.err.substr(descriptor.size(), at_heap - descriptor.size()),
            std::stoul(probe.err.substr(at_heap + heap.size()))};
}

// Why code before main may have run, for a skipped test's reason.
std::string preloaded() {
    const char *preload = getenv("LD_PRELOAD");
    return preload != nullptr ? std::string(" (LD_PRELOAD is ") + preload + ")" : "";
}

void expect_normal_run(const outcome &run) {
    expect_ending(run, expected_output, "", 0);
}

// Standard input that never ends: the program must not read it.
TEST(Program, IgnoresArgumentsAndEndlessInput) {
    const std::vector<std::vector<std::string>> argument_lists = {
        {},
        {"2 + 2"},
        {"--help", "-x", "", "1 / 0"},
    };
    int zero = open("/dev/zero", O_RDONLY);
    // cppcheck-suppress resourceLeak ; when this fails, nothing was opened
    ASSERT_GE(zero, 0);
    for (const auto &args : argument_lists) {
        SCOPED_TRACE(testing::PrintToString(args));
        expect_normal_run(run_program(args, zero));
    }
    close(zero);
}

TEST(Program, DoesNotWaitForAnOpenPipe) {
    int never_written[2];
    ASSERT_EQ(pipe(never_written), 0);
    expect_normal_run(run_program({}, never_written[0]));
    close(never_written[0]);
    close(never_written[1]);
}

std::string write_error(int error) {
    return std::string("evaluate: write error: ") + strerror(error) + "\n";
}

// A pipe whose reader has gone: its read end is closed before the program starts.
int pipe_without_reader() {
    int ends[2];
    if (pipe(ends) != 0) {
        abort();
    }
    close(ends[0]);
    return ends[1];
}

// A result that never arrived is a failure: status 1 and the reason on standard error. A reader
// that went away ends the program by SIGPIPE, unless the signal is ignored.
TEST(Program, FailsWhenItsOutputCannotBeWritten) {
    const int no_reader = pipe_without_reader();
    const struct {
        const char *name;
        std::function<void()> prepare;
        std::string err;
        int status;
    } cases[] = {
        {"a full device", [] { output_to("/dev/full"); }, write_error(ENOSPC), 1},
        {"a sealed memory file", [] { dup2(sealed_memory_file(), STDOUT_FILENO); }, write_error(EPERM), 1},
        {"standard output open for reading alone, as standard input is",
         [] { dup2(STDIN_FILENO, STDOUT_FILENO); }, write_error(EBADF), 1},
        {"a pipe with no reader", [&] { dup2(no_reader, STDOUT_FILENO); }, "", 128 + SIGPIPE},
        {"a pipe with no reader, SIGPIPE ignored",
         [&] {
             dup2(no_reader, STDOUT_FILENO);
             signal(SIGPIPE, SIG_IGN);
         },
         write_error(EPIPE), 1},
    };
    int zero = open("/dev/zero", O_RDONLY);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_ending(run_program({}, zero, c.prepare), "", c.err, c.status);
    }
    close(zero);
    close(no_reader);
}

// A closed standard output is a failure too, EBADF. It cannot be had where start-up code before
// main opens a file (an LD_PRELOAD library's): the file takes the lowest free descriptor, 1, and
// the program's output goes there. The standard output open for reading alone, above, meets
// EBADF as well, and under a preload too.
TEST(Program, FailsWhenItsOutputIsClosed) {
    const auto closed = [] { close(STDOUT_FILENO); };
    const start_state at_main = state_at_main(closed);
    if (at_main.descriptor_1 != "closed") {
        GTEST_SKIP() << "a program started with descriptor 1 closed finds it open at main, naming "
                     << at_main.descriptor_1 << ": start-up code opened it before main" << preloaded();
    }
    int zero = open("/dev/zero", O_RDONLY);
    expect_ending(run_program({}, zero, closed), "", write_error(EBADF), 1);
    close(zero);
}

// How a run that never reached main may end, as the man page says: killed by SIGSEGV, or status
// 127 (the loader, or a static program's C library, could not start it), with nothing on standard
// output.
void expect_start_failure(const outcome &run) {
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.status == 128 + SIGSEGV || run.status == 127)
        << "status " << run.status << ", standard error: " << run.err;
}

// The program under a limit on its address space, from below the lowest at which it runs at all
// (there the loader or the C library's start-up fails before main) up to one at which it runs to
// the end. Once main runs, which its first line shows, every run of a dynamically linked program
// ends with both lines, or with the first and "Out of memory", status 1: never by a signal. A
// static program's C library makes its first allocation before main, and a limit that leaves room
// for it leaves room for all of the program's own: every run of it that reaches main ends with both
// lines.
TEST(Program, EndsAsTheManPageSaysUnderEveryLowAddressSpaceLimit) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's runtime needs more address space than any such limit";
    }
    if (writes_profile_at_exit()) {
        GTEST_SKIP() << "the coverage runtime writes to standard error when it cannot write its profile";
    }
    // Start-up code before main that takes the heap first (an LD_PRELOAD library's) meets every
    // limit too low for the program's own first allocation before main: its own failure, not the
    // program's Out of memory, ends such runs. The sweep's other checks still hold. A static
    // program loads no such library.
    const bool program_is_static = EVALUATE_PROGRAM_STATIC;
    const bool preload_ends_start = !program_is_static && !preloaded().empty();
    const start_state at_main = state_at_main([] {});
    int null = open("/dev/null", O_RDONLY);
    auto run_within = [&](size_t bytes) {
        return run_program({}, null, [bytes] {
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        });
    };
    const size_t kib = 1024;
    const size_t coarse = 256 * kib;
    size_t bytes = coarse;
    while (run_within(bytes).out.empty() && bytes < (size_t{1} << 30)) {
        bytes += coarse;
    }
    const std::string first_line =
        std::string(expected_output).substr(0, std::string(expected_output).find('\n') + 1);
    int out_of_memory = 0;
    bool ran = false;
    outcome before_main{}; // the last run that ended before the first line
    for (bytes -= coarse; !HasFailure(); bytes += 4 * kib) {
        SCOPED_TRACE(std::to_string(bytes / kib) + " KiB");
        const outcome run = run_within(bytes);
        if (!ran && run.out.empty()) {
            before_main = run;
            if (!preload_ends_start) {
                expect_start_failure(run);
            }
            continue;
        }
        ran = true;
        if (run.status == 0 || program_is_static) {
            expect_normal_run(run);
            break;
        }
        expect_ending(run, first_line + "Out of memory \n", "", 1);
        out_of_memory++;
    }
    close(null);
    printf("%d limits ended in Out of memory, up to %zu KiB\n", out_of_memory, bytes / kib);
    if (program_is_static) {
        return; // its runs that reached main ran to the end, above
    }
    if (out_of_memory == 0 && at_main.heap > 0) {
        GTEST_SKIP() << "no limit can end in the program's own Out of memory: the heap holds " << at_main.heap
                     << " bytes when main starts, taken by start-up code before main" << preloaded()
                     << ", whose own failure ended every run too low for the program's first allocation; "
                        "the last run that wrote nothing ended with status "
                     << before_main.status << " and wrote to standard error: " << before_main.err;
    }
    EXPECT_GT(out_of_memory, 0) << "no limit ended in the program's own Out of memory; the last run that "
                                   "wrote nothing ended with status "
                                << before_main.status << " and wrote to standard error: " << before_main.err;
}

} // namespace
