// libFuzzer target for process. The evaluator ends the process on its fatal paths; in this build
// the linker sends its calls of exit and __assert_fail here (--wrap), and they jump back to the
// harness, which restores fresh state for the next input. Only the defined endings are let
// through: exit with status 1 and the stack's own assertion. Anything else ends the fuzzer the
// normal way and is a finding.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "evaluate.h"
#include "fresh_state.h"

extern "C" {
[[noreturn]] void __real_exit(int status);
[[noreturn]] void __real___assert_fail(const char *condition, const char *file, unsigned line,
                                       const char *function);
}

namespace {

jmp_buf fatal_ending;
bool in_process = false; // libFuzzer itself calls exit too, and must not land in the harness

} // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (in_process && status == 1) {
        in_process = false;
        longjmp(fatal_ending, 1);
    }
    __real_exit(status);
}

extern "C" [[noreturn]] void __wrap___assert_fail(const char *condition, const char *file, unsigned line,
                                                  const char *function) {
    if (in_process && strcmp(condition, "s->top != NULL") == 0) {
        in_process = false;
        longjmp(fatal_ending, 2);
    }
    __real___assert_fail(condition, file, line, function);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The evaluator takes zero-terminated text, so a zero byte in the input ends it there.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    reset_state();
    // Nothing between here and the jumps back owns a resource: the evaluator's frames are plain.
    if (setjmp(fatal_ending) == 0) {
        in_process = true;
        process(text.data());
        in_process = false;
    }
    fflush(stdout);
    return 0;
}
