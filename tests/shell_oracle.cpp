// SPDX-License-Identifier: MIT
#include "shell_oracle.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <gtest/gtest.h>

int oracle_precedence(char symbol) {
    const auto *const op = std::find_if(std::begin(oracle_operators), std::end(oracle_operators),
                                        [&](const oracle_operator &known) { return known.symbol == symbol; });
    // 0 is free to mean an unknown symbol because the precedences in the table start at 1.
    return op == std::end(oracle_operators) ? 0 : op->precedence;
}

oracle start_oracle() {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        abort();
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO); // where bash reports a zero divisor, on the answer's line
        // If bash kept this write end of its own input, it would never see the end of that input,
        // and the wait in stop_oracle would hang.
        close(in[1]);
        close(out[0]);
        execlp("bash", "bash", "--norc", "--noprofile", static_cast<char *>(nullptr));
        // Reached only when bash cannot be started; _exit leaves alone the stdio buffers and exit
        // handlers copied from the parent.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, getline meets the end of file if bash dies, instead of
    // blocking.
    close(out[1]);
    return {pid, fdopen(in[1], "w"), fdopen(out[0], "r")};
}

// An error ends the command it is in, and bash goes on with the next line.
std::optional<int64_t> ask(const oracle &shell, const std::string &text) {
    fprintf(shell.to, "echo $(( %s ))\n", text.c_str());
    // Without the flush the command could stay in the buffer while getline waits for its answer.
    fflush(shell.to);
    char *line = nullptr;
    size_t capacity = 0;
    const ssize_t read = getline(&line, &capacity, shell.from);
    const std::string answer = read > 0 ? std::string(line, static_cast<size_t>(read)) : "";
    free(line); // NOLINT(cppcoreguidelines-no-malloc): getline allocates with malloc
    if (answer.empty()) {
        ADD_FAILURE() << "bash gave no answer for " << text;
        return std::nullopt;
    }
    if (answer.find("division by 0") != std::string::npos) {
        return std::nullopt;
    }
    // The conversion stops at the line's end: "14\n" gives 14.
    return std::stoll(answer);
}

void stop_oracle(const oracle &shell) {
    // Closing bash's input is what makes it exit, so this must come before the wait.
    fclose(shell.to);
    fclose(shell.from);
    waitpid(shell.pid, nullptr, 0);
}
