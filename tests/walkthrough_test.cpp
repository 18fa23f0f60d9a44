// SPDX-License-Identifier: MIT
// The README's walk through the two stacks, written by the loop itself: this test is built with a
// copy of the library whose loop reports each step (src/trace.h), evaluates the program's text with
// `process`, and writes the table, token by token: the bracket level, what the token does (an
// operator with its priority, what it reduces and why), and both stacks after it, top first, as the
// stack dump writes them. The README must show exactly that table, and its last row must hold the
// stacks that print_stacks writes after the evaluation.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "trace.h"

namespace {

// What `print` writes, captured: standard output goes to memory meanwhile.
template <typename Print> std::string captured(Print print) {
    char *bytes = nullptr;
    size_t size = 0;
    FILE *const real_stdout = stdout;
    stdout = open_memstream(&bytes, &size); // glibc's stdout is an assignable variable
    print();
    fclose(stdout);
    stdout = real_stdout;
    std::string out(bytes, size);
    free(bytes); // NOLINT(cppcoreguidelines-no-malloc): open_memstream allocates with malloc
    return out;
}

// A stack as the steps hold it, in the dump's words, by the dump's own printers.
std::string dumped(const stack *s, void (*print)(stack_data)) {
    return captured([&] { print_stack(const_cast<stack *>(s), print); }); // print_stack only reads it
}

// A stack in its cell: as code, an empty one as an empty cell.
std::string cell(const std::string &dump) {
    return dump.empty() ? "" : "`" + dump + "`";
}

std::string entry(op_entry op) {
    return "`" + std::string(1, op.symbol) + "(" + std::to_string(op.level) + ")`";
}

// What an incoming operator's steps did, in order: compared its priority with the pending top's,
// reduced the top, or waited.
struct step {
    enum { compared, reduced, waits } what;
    op_entry op;      // the pending top compared or reduced
    int64_t priority; // cppcheck-suppress unusedStructMember ; the first step's is the operator's own
    int64_t top_priority;
    int32_t left, right, result;
};

struct walk {
    const char *previous = nullptr; // where the token being read began
    std::vector<step> steps;        // what it did, so far
    std::vector<std::string> rows;
};

walk traced;

// An operator's steps in words, one clause each: a comparison with the pending top and what came
// of it, a reduction or the wait; and the wait on an empty stack.
std::vector<std::string> clauses(const std::vector<step> &steps) {
    std::vector<std::string> words;
    for (size_t i = 0; i < steps.size(); i++) {
        const step &s = steps[i];
        if (s.what == step::waits) {
            words.emplace_back("nothing is pending, so it waits");
        } else if (i + 1 < steps.size() && steps[i + 1].what == step::reduced) {
            const step &r = steps[++i];
            words.push_back("at most " + std::to_string(s.top_priority) + " of " + entry(s.op) + ", so " +
                            std::to_string(r.left) + " " + r.op.symbol + " " + std::to_string(r.right) +
                            " = " + std::to_string(r.result));
        } else {
            words.push_back("more than " + std::to_string(s.top_priority) + " of " + entry(s.op) +
                            ", so it waits");
            i++; // the wait that follows
        }
    }
    return words;
}

// What a token did, in words: an operand pushed, a bracket's level, or an operator's steps, with the
// priority that compute_priority gave it where it was compared at all.
std::string happened(char first) {
    const std::vector<step> &steps = traced.steps;
    if (steps.empty()) {
        return first == '(' ? "the level rises" : first == ')' ? "the level falls" : "pushed";
    }
    const std::string who = first == '$' ? "the end marker" : "";
    if (steps.front().what != step::compared) {
        return who + (who.empty() ? "" : ": ") + "nothing is pending, so it waits (no priority is computed)";
    }
    std::string words =
        who + (who.empty() ? "priority " : ", priority ") + std::to_string(steps.front().priority) + ":";
    const char *separator = " ";
    for (const std::string &clause : clauses(steps)) {
        words += separator + clause;
        separator = "; ";
    }
    return words;
}

} // namespace

void trace_compared(op_entry /*incoming*/, int64_t priority, op_entry top, int64_t top_priority) {
    traced.steps.push_back({step::compared, top, priority, top_priority, 0, 0, 0});
}

void trace_reduced(op_entry op, int32_t left, int32_t right, int32_t result) {
    traced.steps.push_back({step::reduced, op, 0, 0, left, right, result});
}

void trace_waits(op_entry op) {
    traced.steps.push_back({step::waits, op, 0, 0, 0, 0, 0});
}

void trace_between(const char *next, int32_t level, const stack *nums, const stack *ops) {
    if (traced.previous != nullptr) {
        std::string token = "end";
        char first = '$';
        if (next != nullptr) {
            const std::string read(traced.previous, next);
            token = "`" + read.substr(0, read.find_last_not_of(std::string(" \0", 2)) + 1) + "`";
            first = *traced.previous;
        }
        traced.rows.push_back("| " + token + " | " + std::to_string(level) + " | " + happened(first) + " | " +
                              cell(dumped(nums, print_operand)) + " | " + cell(dumped(ops, print_operator)) +
                              " |");
    }
    traced.previous = next;
    traced.steps.clear();
}

namespace {

// The rows of the README's table, between its markers.
std::string readme_table() {
    std::ifstream file(EVALUATE_README);
    std::string table;
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("<!--", 0) == 0 && line.find("the two stacks at work") != std::string::npos) {
            inside = line.find("end ") == std::string::npos;
        } else if (inside && (line.rfind("| `", 0) == 0 || line.rfind("| end", 0) == 0)) {
            table += line + "\n";
        }
    }
    return table;
}

TEST(Walkthrough, TheReadmeShowsTheLoopAtWorkOnTheProgramsText) {
    char text[] = "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )";
    numstack = create_stack();
    opstack = create_stack();
    blevel = 0;
    traced = {};
    EXPECT_EQ(process(text), 14);
    std::string table;
    for (const std::string &row : traced.rows) {
        table += row + "\n";
    }
    EXPECT_EQ(readme_table(), table) << "the README's table should read:\n" << table;
    // The last row holds the stacks that print_stacks writes after the evaluation.
    const std::string printed = captured(print_stacks);
    const std::string numbers = "Numbers: ";
    const std::string operators = "Operators: ";
    const size_t at_numbers = printed.find(numbers);
    const size_t at_operators = printed.find(operators);
    ASSERT_NE(at_operators, std::string::npos) << printed;
    const std::string stacks =
        " | " +
        cell(printed.substr(at_numbers + numbers.size(), at_operators - at_numbers - numbers.size())) +
        " | " + cell(printed.substr(at_operators + operators.size())) + " |";
    ASSERT_FALSE(traced.rows.empty());
    EXPECT_EQ(traced.rows.back().substr(traced.rows.back().size() - stacks.size()), stacks) << printed;
}

} // namespace
