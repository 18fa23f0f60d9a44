// SPDX-License-Identifier: MIT
#include "evaluations.h"

#include <cstdio>

bool same_evaluation(const evaluation &a, const evaluation &b) {
    return a.value == b.value && a.error == b.error && a.offset == b.offset && a.message == b.message;
}

// No default: a new kind that is not named here fails the build.
const char *kind_name(eval_error kind) {
    switch (kind) {
    case eval_error::none:
        return "none";
    case eval_error::unknown_operator:
        return "unknown_operator";
    case eval_error::bracket_out_of_range:
        return "bracket_out_of_range";
    case eval_error::division_by_zero:
        return "division_by_zero";
    case eval_error::overflow:
        return "overflow";
    case eval_error::operand_out_of_range:
        return "operand_out_of_range";
    case eval_error::missing_operand:
        return "missing_operand";
    case eval_error::out_of_memory:
        return "out_of_memory";
    case eval_error::malformed_token:
        return "malformed_token";
    }
    return "no kind of evaluate.h"; // a value that is none of the enumerators
}

// `words` in double quotes, with a quote, a backslash and every byte outside printable ASCII
// escaped.
static std::string quoted(const std::string &words) {
    std::string out = "\"";
    for (const char c : words) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7e) {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string describe_evaluation(const evaluation &e) {
    return "value " + std::to_string(e.value) + ", " + kind_name(e.error) + " at offset " +
           std::to_string(e.offset) + ", " + quoted(e.message);
}

// The kind that a message of the evaluator's begins with.
static eval_error kind_of_message(const std::string &message) {
    const struct {
        const char *head;
        eval_error kind;
    } kinds[] = {
        {"You should never have come here, ", eval_error::unknown_operator},
        {"Sir, you have a bug, ", eval_error::unknown_operator},
        {"Bracket level out of range: ", eval_error::bracket_out_of_range},
        {"Division by zero: ", eval_error::division_by_zero},
        {"Overflow: ", eval_error::overflow},
        {"Operand out of range: ", eval_error::operand_out_of_range},
        {"Malformed token: ", eval_error::malformed_token},
    };
    for (const auto &k : kinds) {
        if (message.rfind(k.head, 0) == 0) {
            return k.kind;
        }
    }
    return eval_error::out_of_memory; // no message of the reference's: never equal to one of them
}

evaluation as_evaluation(const ending &e) {
    switch (e.kind) {
    case ending_kind::value:
        return {e.value, eval_error::none, 0, ""};
    case ending_kind::message:
        return {0, kind_of_message(e.message), e.offset, e.message.substr(0, e.message.size() - 2)};
    case ending_kind::assertion:
        return {0, eval_error::missing_operand, e.offset, "Missing operand"};
    }
    return {};
}
