#include "support.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

static void drain(stack *s) {
    while (is_empty(s) == 0) {
        pop_stack(s);
    }
}

void reset_state() {
    if (numstack == nullptr) {
        numstack = create_stack();
        opstack = create_stack();
    }
    drain(numstack);
    drain(opstack);
    blevel = 0;
}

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
        fflush(stdout);
        _exit(0);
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
        for (const std::string &arg : args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        dup2(stdin_fd, STDIN_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    });
}

void release_stack(stack *s) {
    drain(s);
    delete s;
}

size_t heap_in_use() {
#ifdef UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes(); // the sanitizer's allocator replaces malloc
#else
    return mallinfo2().uordblks;
#endif
}
