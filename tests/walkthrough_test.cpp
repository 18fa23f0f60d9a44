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

// A stack held by the loop, from its top node, in the dump's words, by the dump's own printers.
std::string dumped(const stack_node *top, void (*print)(stack_data)) {
    stack view{};
    view.top = const_cast<stack_node *>(top); // print_stack only reads it
    return captured([&] { print_stack(&view, print); });
}

// A stack in its cell: as code, an empty one as an empty cell.
std::string cell(const std::string &dump) {
    return dump.empty() ? "" : "`" + dump + "`";
}

std::string entry(op_entry op) {
    return "`" + std::string(1, op.symbol) + "(" + std::to_string(op.level) + ")`";
}

std::string priority(op_entry op) {
    return std::to_string(compute_priority(op.symbol, op.level));
}

// What an operator did: reduced the operator on top, or waited, above another or on nothing.
struct step {
    bool reduced;
    op_entry op;     // the one reduced, or the one the new one waits above
    bool on_nothing; // it waits on an empty stack
    int32_t left, right, result;
};

struct walk {
    const char *previous = nullptr; // where the token being read began
    std::vector<step> steps;        // what it did, so far
    std::vector<std::string> rows;
};

walk traced;

// What a token did, in words: an operand pushed, a bracket's level, or an operator's reductions,
// each because its priority is at most the pending one's, and its waiting.
std::string happened(char first, int64_t level) {
    if (traced.steps.empty()) {
        return first == '(' ? "the level rises" : first == ')' ? "the level falls" : "pushed";
    }
    const op_entry incoming{first, static_cast<int32_t>(level)};
    std::string words = (first == '$' ? "the end marker, priority " : "priority ") + priority(incoming) + ":";
    const char *separator = " ";
    for (const step &s : traced.steps) {
        words += separator;
        separator = "; ";
        if (s.reduced) {
            words += "at most " + priority(s.op) + " of " + entry(s.op) + ", so " + std::to_string(s.left) +
                     " " + s.op.symbol + " " + std::to_string(s.right) + " = " + std::to_string(s.result);
        } else if (s.on_nothing) {
            words += "nothing is pending, so it waits";
        } else {
            words += "more than " + priority(s.op) + " of " + entry(s.op) + ", so it waits";
        }
    }
    return words;
}

} // namespace

void trace_reduced(op_entry op, int32_t left, int32_t right, int32_t result) {
    traced.steps.push_back({true, op, false, left, right, result});
}

void trace_waits(op_entry /*op*/, const stack_node *below) {
    traced.steps.push_back(
        {false, below == nullptr ? op_entry{} : below->data.op, below == nullptr, 0, 0, 0});
}

void trace_between(const char *next, int64_t level, const stack_node *nums, const stack_node *ops) {
    if (traced.previous != nullptr) {
        std::string token = "end";
        char first = '$';
        if (next != nullptr) {
            const std::string read(traced.previous, next);
            token = "`" + read.substr(0, read.find_last_not_of(std::string(" \0", 2)) + 1) + "`";
            first = *traced.previous;
        }
        traced.rows.push_back("| " + token + " | " + std::to_string(level) + " | " + happened(first, level) +
                              " | " + cell(dumped(nums, print_operand)) + " | " +
                              cell(dumped(ops, print_operator)) + " |");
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
