// SPDX-License-Identifier: MIT
// Reference points for the evaluator, sharing no code with it: an evaluator of the same rules
// over contiguous stacks (std::vector), and a pass that only counts tokens. The benchmarks time
// both entries against them; the fuzz target checks both entries' endings, places included,
// against the vector evaluator.
#ifndef REFERENCE_H
#define REFERENCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How an evaluation ends: with a value, with one of the evaluator's messages on standard output
// and status 1, or with the stack module's assertion in one of its operations.
enum class ending_kind { value, message, assertion };

struct ending {
    ending_kind kind = ending_kind::value;
    int32_t value = 0;     // for a value
    std::string message;   // for a message: its exact bytes
    std::string operation; // for an assertion: "top_stack" or "pop_stack"
    size_t offset = 0;     // from vector_evaluate_with_place, for an ending other than a value
    bool pending = false;  // and whether it is about a pending operator, not the token in hand
};

struct pending_operator {
    char symbol;
    int32_t level; // the bracket level it was read at
};

// The two stacks, kept by the caller across evaluations so that their storage stays allocated,
// as the stack module keeps its nodes.
struct vector_stacks {
    std::vector<int32_t> numbers;
    std::vector<pending_operator> operators;
};

// Evaluates the zero-terminated `text` by the evaluator's rules, on `stacks` emptied first, and
// splits it in place the same way (a zero byte over the first space after each token). Unlike
// the evaluator it never ends the process: every ending is returned.
ending vector_evaluate(vector_stacks *stacks, char *text);

// The same, also giving the offset of the token that an ending other than a value is about: the
// operator whose priority could not be found or whose reduction failed, the operand out of range,
// the bracket out of range; for a text with no operand at all, its length. Slower: it keeps the
// place of every pending operator. It also tells whether the ending is about a pending operator
// (a reduction's, or the priority of the operator on top) or about the token in hand.
ending vector_evaluate_with_place(vector_stacks *stacks, char *text);

// vector_evaluate_with_place, reading strictly: a token that is not whole (an operand other than a
// sign at most and digits alone, an operator or a bracket of more than its one character) ends the
// evaluation with "Malformed token: " and the whole token, at the first byte that makes it not whole
// (its first byte when it has no digit at all), where it is read.
ending vector_evaluate_strictly(vector_stacks *stacks, char *text);

// The number of space-separated tokens in `text`.
size_t count_tokens(const char *text);

#endif
