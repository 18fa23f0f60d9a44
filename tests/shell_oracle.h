// SPDX-License-Identifier: MIT
// shell_oracle: bash's own arithmetic expansion, which shares no code with the evaluator, asked one
// expression at a time: C precedence, left association, quotients truncated toward zero, 64 bits,
// and a zero divisor its error. The differential test generates texts from the operators it knows,
// and the operator table's test asks it about each.
#ifndef SHELL_ORACLE_H
#define SHELL_ORACLE_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

// ORDER OPERATORS: the operators the oracle knows, with the precedence bash gives them.
struct oracle_operator {
    char symbol;
    int precedence; // higher binds tighter
};
inline constexpr oracle_operator oracle_operators[] = {{'+', 1}, {'-', 1}, {'*', 2}, {'/', 2}};
// end ORDER OPERATORS

// The precedence of `symbol`, or 0 when the oracle does not know it.
int oracle_precedence(char symbol);

// A bash process that answers one arithmetic expansion per line, in the C locale whatever the
// tests' own environment, so that its words are the ones read here. The texts must hold only
// digits, signs, brackets, spaces and operators, so that nothing in them reaches the shell as a
// command.
struct oracle {
    pid_t pid;
    FILE *to;
    FILE *from;
};

oracle start_oracle();

// What bash made of a text: its value, its error for a zero divisor, or a line that is neither.
enum class answer_kind { value, division_by_zero, unreadable };
struct answer {
    answer_kind kind;
    int64_t value; // for answer_kind::value alone
};

// bash's answer for `text`. An unreadable one has already failed the running test, with the text
// and the line that bash wrote; the caller only leaves the text unchecked.
answer ask(const oracle &shell, const std::string &text);

void stop_oracle(const oracle &shell);

#endif
