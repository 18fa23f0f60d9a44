#include "support.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <string_view>

#include "evaluate.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

#ifdef UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

int32_t evaluate_text(const std::string &text) {
    reset_state();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process(buffer.data());
}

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

outcome evaluate_in_child(const std::string &text) {
    return run_in_child([&] { printf("%d", evaluate_text(text)); });
}

outcome run_program(const std::string &path, const std::vector<std::string> &args, int stdin_fd) {
    return run_in_child([&] {
        std::vector<char *> argv{const_cast<char *>(path.c_str())};
        std::transform(args.begin(), args.end(), std::back_inserter(argv),
                       [](const std::string &arg) { return const_cast<char *>(arg.c_str()); });
        argv.push_back(nullptr);
        dup2(stdin_fd, STDIN_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    });
}

void release_stack(stack *s) {
    empty_stack(s);
    delete s;
}

size_t heap_in_use() {
#ifdef UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes(); // the sanitizer's allocator replaces malloc
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd; // large blocks come from mmap and count apart
#endif
}

static bool is_number(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Hand-written rather than a regular expression: a message can carry a token megabytes long.
static bool is_message(std::string_view out) {
    const std::string_view end = " \n";
    if (out.size() < end.size() || out.substr(out.size() - end.size()) != end) {
        return false;
    }
    out.remove_suffix(end.size());
    auto after = [&](std::string_view prefix, std::string_view &rest) {
        if (out.substr(0, prefix.size()) != prefix) {
            return false;
        }
        rest = out.substr(prefix.size());
        return true;
    };
    std::string_view rest;
    if (after("You should never have come here, ", rest)) {
        return rest.size() == 1;
    }
    if (after("Sir, you have a bug, ", rest)) {
        return rest == "$";
    }
    if (after("Division by zero: ", rest)) {
        return rest.size() > 4 && rest.substr(rest.size() - 4) == " / 0" &&
               is_number(rest.substr(0, rest.size() - 4));
    }
    if (after("Overflow: ", rest)) {
        size_t first = rest.find(' ');
        return first != std::string_view::npos && rest.size() > first + 3 && rest[first + 2] == ' ' &&
               std::string_view("+-*/").find(rest[first + 1]) != std::string_view::npos &&
               is_number(rest.substr(0, first)) && is_number(rest.substr(first + 3));
    }
    if (after("Operand out of range: ", rest)) {
        return !rest.empty() && rest.find(' ') == std::string_view::npos;
    }
    if (after("Bracket level out of range: ", rest)) {
        return rest == "(" || rest == ")";
    }
    return false;
}

std::string undefined_ending(const outcome &run) {
    static const std::regex assertion(
        "^[^\n]*llstack\\.cpp:[0-9]+: [^\n]*(top_stack|pop_stack)[^\n]*Assertion `s->top != NULL' "
        "failed\\.\n$");
    bool defined = false;
    switch (run.status) {
    case 0:
        defined = run.err.empty() && is_number(run.out);
        break;
    case 1:
        defined = run.err.empty() && is_message(run.out);
        break;
    case 128 + SIGABRT:
        defined = run.out.empty() && std::regex_match(run.err, assertion);
        break;
    default:
        break;
    }
    if (defined) {
        return "";
    }
    return "status " + std::to_string(run.status) + ", standard output \"" + run.out.substr(0, 200) +
           "\", standard error \"" + run.err.substr(0, 2000) + "\"";
}

uint64_t random_seed(uint64_t fallback) {
    const char *text = getenv("EVALUATE_SEED");
    return text != nullptr ? std::stoull(text) : fallback;
}

int random_cases(int fallback) {
    const char *text = getenv("EVALUATE_CASES");
    return text != nullptr ? std::stoi(text) : fallback;
}
