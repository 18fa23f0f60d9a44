#include "texts.h"

const char *shape_name(shape kind) {
    switch (kind) {
    case shape::flat:
        return "flat";
    case shape::mixed:
        return "mixed";
    case shape::deep:
        return "deep";
    }
    return "?";
}

// Repeats a unit of `unit_tokens` tokens whose value is zero after a leading operand, so that
// the value never leaves 32 bits however long the text.
static sample repeat_unit(const char *first, int32_t value, const char *unit, size_t unit_tokens,
                          size_t tokens) {
    sample s{first, value, 1};
    while (s.tokens < tokens) {
        s.text += unit;
        s.tokens += unit_tokens;
    }
    return s;
}

static sample nested(size_t tokens) {
    const size_t depth = (tokens + 3) / 4; // "1 + (" opens a level, ")" closes it
    sample s{"", static_cast<int32_t>(depth + 1), 4 * depth + 1};
    s.text.reserve(8 * depth + 1);
    for (size_t i = 0; i < depth; i++) {
        s.text += "1 + ( ";
    }
    s.text += "1";
    for (size_t i = 0; i < depth; i++) {
        s.text += " )";
    }
    return s;
}

sample make_text(shape kind, size_t tokens) {
    switch (kind) {
    case shape::flat:
        return repeat_unit("7", 7, " + 3 - 5 + 2", 6, tokens);
    case shape::mixed:
        return repeat_unit("11", 11, " + ( 6 * 7 - 40 ) * 3 - 12 / 2", 14, tokens);
    case shape::deep:
        return nested(tokens);
    }
    return {};
}
