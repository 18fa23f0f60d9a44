// SPDX-License-Identifier: MIT
// The seam through which the tests reach each form of the evaluator alone (forms.h).
#include "forms.h"

#if EVALUATE_SPEED_LAYER
namespace {

// Each reading of the fast form alone, to its end or not, and strictly where asked.
reading short_unfinished(std::string_view text) {
    return read_short_unfinished(text);
}
reading pieces_whole(std::string_view text) {
    return read_pieces(text, text);
}
reading pieces_unfinished(std::string_view text) {
    return read_pieces(text, text, nullptr, false);
}
reading located_whole(std::string_view text) {
    return read_located(text);
}
reading located_unfinished(std::string_view text) {
    return read_located(text, false);
}

reading by_rules(eval_rules rules, std::string_view text, reading (*whole)(std::string_view),
                 reading (*unfinished)(std::string_view)) {
    return rules == eval_rules::strict ? read_strictly(text, unfinished, whole) : whole(text);
}

} // namespace
#endif

bool read_by(reader way, eval_rules rules, std::string_view text, reading *out) {
    switch (way) {
    case reader::plain:
        *out = plain_reading(text, rules);
        return true;
    case reader::short_text:
    case reader::pieces:
    case reader::located:
#if EVALUATE_SPEED_LAYER
        if (way == reader::short_text && !is_short(text)) {
            return false;
        }
        *out = way == reader::short_text ? by_rules(rules, text, read_short, short_unfinished)
               : way == reader::pieces   ? by_rules(rules, text, pieces_whole, pieces_unfinished)
                                         : by_rules(rules, text, located_whole, located_unfinished);
        return true;
#else
        return false;
#endif
    }
    return false;
}

bool process_by(form way, char *text, int32_t *value) {
    switch (way) {
    case form::plain:
        *value = plain_process(text);
        return true;
    case form::fast:
#if EVALUATE_SPEED_LAYER
        *value = fast_process(text);
        return true;
#else
        return false;
#endif
    }
    return false;
}
