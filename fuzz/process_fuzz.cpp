// SPDX-License-Identifier: MIT
// Differential libFuzzer target: each input is evaluated by `process` on fresh state by each form of
// the evaluator (src/forms.h: the plain form and the fast form), by `evaluate_text` and by each
// reading of each form alone, by the C interface, and by the independent vector evaluator in
// support/reference.h, which shares no code with the evaluator, and all endings must agree: for
// `process`, the same value, or the same message bytes on standard output with the same exit
// status, or the stack's assertion in the same operation; for the library call, the same value, or
// the kind, words and offset that the reference's ending stands for, and no heap kept after it. The
// fast form's pieces are also given the input changed by a byte for their second reading, as a
// caller's write during the call would change it. Any difference, and any crash or sanitizer report,
// is a finding.
//
// The fuzz preset builds the library with a window of 16 bytes (EVALUATE_WINDOW_TOKEN, 2048 as
// shipped), so that the fast form reads a short input in many pieces: places, the state of the
// scan and the failing token's bytes must carry across the pieces' boundaries, which an input of
// one piece never tests. The check after the includes keeps the window small.
//
// The evaluator ends the process on its fatal paths. In this build the linker sends its calls of
// exit and __assert_fail here (--wrap); while `process` runs they record the ending and jump back
// to the harness. Standard output is captured in memory meanwhile.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "fast/seams.h"
#include "forms.h"
#include "fresh_state.h"
#include "heap.h"
#include "reference.h"

static_assert(speed_layer, "the fuzz target compares the two forms: its build has the fast form too");
#if !defined(EVALUATE_WINDOW_TOKEN) || EVALUATE_WINDOW_TOKEN > 64
#error "the fuzz build reads evaluate_text's text through a window of a few bytes: see the fuzz preset"
#endif

extern "C" {
[[noreturn]] void __real_exit(int status);
[[noreturn]] void __real___assert_fail(const char *condition, const char *file, unsigned line,
                                       const char *function);
}

namespace {

jmp_buf fatal_ending;
bool in_process = false; // libFuzzer itself calls exit too, and must not land in the harness
int exit_status = 0;
std::string failed_condition;
std::string failed_function; // as the assertion report names it, with its signature

} // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (in_process) {
        in_process = false;
        exit_status = status;
        longjmp(fatal_ending, 1);
    }
    __real_exit(status);
}

extern "C" [[noreturn]] void __wrap___assert_fail(const char *condition, const char *file, unsigned line,
                                                  const char *function) {
    if (in_process) {
        in_process = false;
        failed_condition = condition;
        failed_function = function;
        longjmp(fatal_ending, 2);
    }
    __real___assert_fail(condition, file, line, function);
}

namespace {

// How `process` ended, in the reference's terms; anything it cannot be is spelled out so that
// it differs from every ending the reference gives.
ending observed(int jumped, int32_t value, const std::string &out) {
    if (jumped == 0) {
        return out.empty()
                   ? ending{ending_kind::value, value, "", ""}
                   : ending{ending_kind::message, 0, "value " + std::to_string(value) + " after " + out, ""};
    }
    if (jumped == 1) {
        if (exit_status != 1) {
            return {ending_kind::message, 0, "exit status " + std::to_string(exit_status) + ": " + out, ""};
        }
        return {ending_kind::message, 0, out, ""};
    }
    if (out.empty() && failed_condition == "s->top != NULL") {
        if (failed_function.find(" top_stack(") != std::string::npos) {
            return {ending_kind::assertion, 0, "", "top_stack"};
        }
        if (failed_function.find(" pop_stack(") != std::string::npos) {
            return {ending_kind::assertion, 0, "", "pop_stack"};
        }
    }
    return {ending_kind::message, 0,
            "assertion " + failed_condition + " in " + failed_function + " after " + out, ""};
}

ending run_process(form way, char *text) {
    reset_state();
    char *captured = nullptr;
    size_t captured_size = 0;
    FILE *const real_stdout = stdout;
    stdout = open_memstream(&captured, &captured_size); // glibc's stdout is an assignable variable
    int32_t value = 0;
    // Nothing between here and the jumps back owns a resource: the evaluator's frames are plain.
    const int jumped = setjmp(fatal_ending);
    if (jumped == 0) {
        in_process = true;
        process_by(way, text, &value);
        in_process = false;
    }
    fclose(stdout);
    stdout = real_stdout;
    std::string out(captured, captured_size);
    free(captured); // NOLINT(cppcoreguidelines-no-malloc): open_memstream allocates with malloc
    return observed(jumped, value, out);
}

std::string describe(const ending &e) {
    switch (e.kind) {
    case ending_kind::value:
        return "value " + std::to_string(e.value);
    case ending_kind::message:
        return "status 1 after \"" + e.message + "\"";
    case ending_kind::assertion:
        return "the assertion in " + e.operation;
    }
    return "?";
}

bool same(const ending &a, const ending &b) {
    return a.kind == b.kind && a.value == b.value && a.message == b.message && a.operation == b.operation;
}

vector_stacks reference_stacks;

// One way of reading the input must end as the reference says, and keep no heap once its ending
// is gone.
template <typename Read> void expect_reading(const char *way, Read read, const evaluation &wanted) {
    const size_t heap_before = heap_in_use();
    {
        const evaluation ending = read();
        if (!same_evaluation(ending, wanted)) {
            fprintf(stderr, "%s: %s\nreference: %s\n", way, describe_evaluation(ending).c_str(),
                    describe_evaluation(wanted).c_str());
            abort();
        }
    }
    if (heap_in_use() != heap_before) {
        fprintf(stderr, "%s kept %zd bytes of heap\n", way,
                static_cast<ssize_t>(heap_in_use() - heap_before));
        abort();
    }
}

// The input with one byte changed, as a caller that writes the text during the call changes it:
// which byte, and to what, follows from the input, so that a finding replays.
std::string changed(std::string_view input) {
    std::string text(input);
    if (!text.empty()) {
        const auto first = static_cast<unsigned char>(text[0]);
        char &byte = text.at(first % text.size());
        const char replacement = std::string_view(" 0(/").at(first % 4);
        byte = byte == replacement ? '1' : replacement;
    }
    return text;
}

// The first token of `input` that is not whole, found here by the rule as it is written (an
// operand: a sign at most, then one or more digits; an operator or a bracket: one character), and
// the offset where it stops being whole; or nothing.
struct not_whole {
    bool found = false;
    std::string_view token;
    size_t offset = 0;
};

// Where in `token` it stops being whole, or npos.
size_t where_not_whole(std::string_view token, bool operand_due) {
    if (token[0] == '(' || token[0] == ')' || !operand_due) {
        return token.size() > 1 ? 1 : std::string_view::npos;
    }
    if (token.find_first_of("0123456789") == std::string_view::npos) {
        return 0;
    }
    const size_t sign = token[0] == '+' || token[0] == '-' ? 1 : 0;
    const size_t end = token.find_first_not_of("0123456789", sign);
    return end; // npos: the digits run to its end
}

not_whole first_not_whole(std::string_view input) {
    const std::string_view text = input.substr(0, input.find('\0'));
    bool operand_due = true;
    for (size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
         at = text.find_first_not_of(' ', at)) {
        const std::string_view token = text.substr(at, text.find(' ', at) - at);
        const size_t within = where_not_whole(token, operand_due);
        if (within != std::string_view::npos) {
            return {true, token, at + within};
        }
        operand_due = token[0] == '(' || token[0] == ')' ? operand_due : !operand_due;
        at += token.size();
    }
    return {};
}

// The strict reading against the classic one: where every token is whole, the same ending; else
// the refusal of the first token that is not, at its byte, or an ending that came first, which the
// classic reading meets as well.
void expect_strict_against_classic(std::string_view input, const evaluation &strictly,
                                   const evaluation &classic) {
    const not_whole first = first_not_whole(input);
    const evaluation refusal{0, eval_error::malformed_token, first.offset,
                             "Malformed token: " + std::string(first.token)};
    const bool holds = first.found ? same_evaluation(strictly, refusal) || same_evaluation(strictly, classic)
                                   : same_evaluation(strictly, classic);
    if (!holds) {
        fprintf(stderr, "strictly: %s\nclassic: %s\nfirst token not whole: %s\n",
                describe_evaluation(strictly).c_str(), describe_evaluation(classic).c_str(),
                first.found ? describe_evaluation(refusal).c_str() : "none");
        abort();
    }
}

// read_two_texts given the input for its first reading and `second` for the one that places a
// reduction's failure: the first reading's value, kind and words stand; a failure about the token
// in hand keeps the first reading's place, one about a pending operator takes the second's where
// the second fails the same way, else 0.
evaluation expected_of_two(const ending &first, const evaluation &wanted, std::string second) {
    if (first.kind == ending_kind::value || !first.pending) {
        return wanted;
    }
    second.push_back('\0');
    const evaluation again = as_evaluation(vector_evaluate_with_place(&reference_stacks, second.data()));
    evaluation result = wanted;
    result.offset = again.error == wanted.error && again.message == wanted.message ? again.offset : 0;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The evaluator takes zero-terminated text, so a zero byte in the input ends it there. Each
    // side splits its own copy.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<char> copy = text;
    const ending expected = vector_evaluate_with_place(&reference_stacks, copy.data());
    const struct {
        form way;
        const char *name;
    } forms[] = {{form::plain, "process, the plain form"}, {form::fast, "process, the fast form"}};
    for (const auto &f : forms) {
        std::vector<char> split = text; // each form splits its own copy
        const ending actual = run_process(f.way, split.data());
        if (!same(actual, expected)) {
            fprintf(stderr, "%s: %s\nreference: %s\n", f.name, describe(actual).c_str(),
                    describe(expected).c_str());
            abort();
        }
    }
    // Straight from libFuzzer's buffer, of exactly the input's size: a read past it is reported.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer's bytes are the text
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const evaluation wanted = as_evaluation(expected);
    // The library call, and each reading of each form alone, by the classic rules and strictly.
    std::vector<char> strict_copy = text;
    const evaluation wanted_strictly =
        as_evaluation(vector_evaluate_strictly(&reference_stacks, strict_copy.data()));
    expect_strict_against_classic(input, wanted_strictly, wanted);
    expect_reading(
        "evaluate_text", [&] { return evaluate_text(input); }, wanted);
    expect_reading(
        "evaluate_text, strict", [&] { return evaluate_text(input, eval_rules::strict); }, wanted_strictly);
    const struct {
        reader way;
        const char *name;
    } readings[] = {{reader::plain, "the plain form"},
                    {reader::short_text, "the fast form's short reading"},
                    {reader::pieces, "the fast form's pieces"},
                    {reader::located, "the fast form's locating reading"}};
    for (const auto &r : readings) {
        for (const eval_rules rules : {eval_rules::classic, eval_rules::strict}) {
            reading read;
            if (!read_by(r.way, rules, input, &read)) { // this build has that reading, for such a text
                continue;
            }
            expect_reading((std::string(r.name) + (rules == eval_rules::strict ? ", strict" : "")).c_str(),
                           [&] {
                               read_by(r.way, rules, input, &read);
                               return evaluation_of(read);
                           },
                           rules == eval_rules::strict ? wanted_strictly : wanted);
        }
    }
    expect_reading(
        "the C interface, strict",
        [&] {
            evaluator_ending ending{};
            std::vector<char> words(wanted_strictly.message.size() + 1);
            evaluator_evaluate_with(input.data(), input.size(), EVALUATOR_STRICT_RULES, &ending, words.data(),
                                    words.size());
            return evaluation{ending.value, static_cast<eval_error>(ending.kind), ending.offset,
                              std::string(words.data(), ending.words_length)};
        },
        wanted_strictly);
    // The C interface, its words in a buffer that holds them, and then in one a byte short.
    expect_reading(
        "the C interface",
        [&] {
            evaluator_ending ending{};
            std::vector<char> words(wanted.message.size() + 1);
            evaluator_evaluate(input.data(), input.size(), &ending, words.data(), words.size());
            return evaluation{ending.value, static_cast<eval_error>(ending.kind), ending.offset,
                              std::string(words.data(), ending.words_length)};
        },
        wanted);
    if (!wanted.message.empty()) {
        std::vector<char> short_of_one(wanted.message.size(), '#');
        evaluator_evaluate(input.data(), input.size(), nullptr, short_of_one.data(), short_of_one.size());
        if (std::string(short_of_one.data()) != wanted.message.substr(0, wanted.message.size() - 1)) {
            fprintf(stderr, "the C interface's words, cut a byte short: \"%s\"\n", short_of_one.data());
            abort();
        }
    }
    const std::string second = changed(input);
    expect_reading(
        "the fast form's pieces, the text changed for their second reading",
        [&] { return evaluation_of(read_two_texts(input, second)); },
        expected_of_two(expected, wanted, second));
    return 0;
}
