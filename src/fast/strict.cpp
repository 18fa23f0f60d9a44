// SPDX-License-Identifier: MIT
// The fast form's strict reading (fast.h). The loop reads every token by its first character and
// has no time to look at the rest of it, so the first token that is not whole is found before it
// runs, by a pass of its own over the tokens; the loop then reads the text before that token as any
// text, but without the end marker, since the text ends in the refusal. An ending it meets there
// comes first, in reading order; else the refusal stands.
#include "../whole.h"
#include "fast.h"

namespace {

// The first token of the text that is not whole, from `token` to `end`, and the byte where it
// stops being whole; `token` null when every token is whole.
struct refusal {
    const char *token = nullptr;
    const char *end = nullptr;
    const char *not_whole = nullptr;
};

// The tokens are found as the loop finds them: separated by spaces, up to a zero byte or the end,
// an operand due at the start and after an operator, an operator after an operand, and brackets
// leaving what is due as it is.
refusal first_refusal(std::string_view text) {
    const char *p = text.data();
    const char *const end = p + text.size();
    bool operand_due = true;
    while (true) {
        while (p != end && *p == ' ') {
            p++;
        }
        if (p == end || *p == '\0') {
            return {};
        }
        const char *const token = p;
        while (p != end && *p != ' ' && *p != '\0') {
            p++;
        }
        if (const char *not_whole = first_not_whole(token, p, operand_due)) {
            return {token, p, not_whole};
        }
        if (*token != '(' && *token != ')') {
            operand_due = !operand_due;
        }
    }
}

reading read_before_unfinished(std::string_view text) {
    return is_short(text) ? read_short_unfinished(text) : read_pieces(text, text, nullptr, false);
}

} // namespace

reading read_strictly(std::string_view text, reading (*read_before)(std::string_view),
                      reading (*read_all)(std::string_view)) {
    const refusal refused = first_refusal(text);
    if (refused.token == nullptr) {
        return read_all(text);
    }
    reading r = read_before(text.substr(0, static_cast<size_t>(refused.token - text.data())));
    if (r.ok) {
        r.ok = false;
        r.value = 0;
        r.failed = {.kind = fault::malformed,
                    .token = refused.token,
                    .token_length = static_cast<size_t>(refused.end - refused.token),
                    .offset = static_cast<size_t>(refused.not_whole - text.data())};
    }
    return r;
}

reading fast_reading(std::string_view text, eval_rules rules) {
    if (rules == eval_rules::strict) {
        return read_strictly(text, read_before_unfinished,
                             [](std::string_view all) { return fast_reading(all); });
    }
    return fast_reading(text);
}
