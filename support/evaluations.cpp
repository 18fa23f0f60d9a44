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
