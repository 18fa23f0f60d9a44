// SPDX-License-Identifier: MIT
#include "child.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

static std::string read_all(FILE *file) {
    std::string text;
    rewind(file);
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, n);
    }
    fclose(file);
    return text;
}

static int decode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + WTERMSIG(status);
}

// Output goes to unlinked temporary files rather than pipes, so a child that writes a lot can
// never block on a parent that is still waiting for it.
outcome run_in_child(const std::function<void()> &body) {
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    if (out == nullptr || err == nullptr) {
        abort();
    }
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        abort();
    }
    if (pid == 0) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        body();
        exit(0); // not _exit: the leak check and the coverage profile run at exit
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome result{read_all(out), read_all(err), decode(status)};
    return result;
}

void output_to(const char *path) {
    int fd = open(path, O_WRONLY);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

int sealed_memory_file() {
    const int fd = memfd_create("sealed", MFD_ALLOW_SEALING);
    if (fd < 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) != 0) {
        abort();
    }
    return fd;
}

void expect_ending(const outcome &run, const std::string &out, const std::string &err, int status) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, status);
}

// The source is named relative to the tree, wherever it was built.
std::string assertion_report(const std::string &operation) {
    return ": src/llstack\\.cpp:[0-9]+: .*" + operation + ".*Assertion `s->top != NULL' failed";
}

// The whole of `name`'s value as a number, or `fallback` when it is not set.
static unsigned long long number_from(const char *name, unsigned long long fallback) {
    const char *text = getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0) {
        fprintf(stderr, "%s must be a whole number, not \"%s\"\n", name, text);
        exit(2);
    }
    return value;
}

uint64_t random_seed(uint64_t fallback) {
    return number_from("EVALUATE_SEED", fallback);
}

int random_cases(int fallback) {
    const unsigned long long cases = number_from("EVALUATE_CASES", static_cast<unsigned>(fallback));
    if (cases > 100000000) {
        fprintf(stderr, "EVALUATE_CASES must be at most 100000000\n");
        exit(2);
    }
    return static_cast<int>(cases);
}
