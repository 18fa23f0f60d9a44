// SPDX-License-Identifier: MIT
#include "shell_oracle.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <system_error>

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
        close(in[1]);
        close(out[0]);
        // A locale that is not installed makes bash warn on this pipe before any answer, and a
        // translation changes its words for a zero divisor: the C locale has neither. LANGUAGE goes
        // too, since gettext puts it before LC_ALL in every locale but C.
        setenv("LC_ALL", "C", 1);
        unsetenv("LANGUAGE");
        execlp("bash", "bash", "--norc", "--noprofile", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, fdopen(in[1], "w"), fdopen(out[0], "r")};
}

namespace {

// `line` as a whole decimal integer with an optional sign, or nothing.
std::optional<int64_t> whole_integer(const std::string &line) {
    const size_t start = line.empty() || line[0] == '+' || line[0] == '-' ? 1 : 0;
    if (start >= line.size() || line.find_first_not_of("0123456789", start) != std::string::npos) {
        return std::nullopt;
    }
    // from_chars takes a minus but no plus.
    const char *const first = line.data() + (line[0] == '+' ? 1 : 0);
    const char *const last = line.data() + line.size();
    int64_t value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec != std::errc() || read.ptr != last) {
        return std::nullopt; // beyond 64 bits, which bash's arithmetic never gives
    }
    return value;
}

// bash's report of a zero divisor in the C locale: "bash: line N: TEXT : division by 0 (error
// token is ...)".
bool is_division_by_zero(const std::string &line) {
    return line.rfind("bash: ", 0) == 0 && line.find(": division by 0 (error token is ") != std::string::npos;
}

} // namespace

// An error ends the command it is in, and bash goes on with the next line.
answer ask(const oracle &shell, const std::string &text) {
    fprintf(shell.to, "echo $(( %s ))\n", text.c_str());
    fflush(shell.to);
    char *line = nullptr;
    size_t capacity = 0;
    const ssize_t read = getline(&line, &capacity, shell.from);
    std::string answered = read > 0 ? std::string(line, static_cast<size_t>(read)) : "";
    free(line); // NOLINT(cppcoreguidelines-no-malloc): getline allocates with malloc
    if (answered.empty()) {
        ADD_FAILURE() << "bash gave no answer for \"" << text << "\"";
        return {answer_kind::unreadable, 0};
    }
    if (answered.back() == '\n') {
        answered.pop_back();
    }
    if (const std::optional<int64_t> value = whole_integer(answered)) {
        return {answer_kind::value, *value};
    }
    if (is_division_by_zero(answered)) {
        return {answer_kind::division_by_zero, 0};
    }
    ADD_FAILURE() << "bash's answer for \"" << text << "\" is neither a number nor its error for a zero "
                  << "divisor: \"" << answered << "\"";
    return {answer_kind::unreadable, 0};
}

void stop_oracle(const oracle &shell) {
    // Closing bash's input is what makes it exit, so this must come before the wait.
    fclose(shell.to);
    fclose(shell.from);
    waitpid(shell.pid, nullptr, 0);
}
