// SPDX-License-Identifier: MIT
// The seam through which the tests reach each form of the evaluator alone (forms.h).
#include "forms.h"

#if EVALUATE_SPEED_LAYER
#include "fast/seams.h"

namespace {

// A reading of the fast form that hands its ending back as the short readings do, as a reading.
reading as_reading(bool (*read)(std::string_view, int32_t *, failure *), std::string_view text) {
    reading r;
    r.ok = read(text, &r.value, &r.failed);
    return r;
}

reading read_fast_by(reader way, eval_rules rules, std::string_view text) {
    if (way == reader::short_text) {
        return as_reading(rules == eval_rules::strict ? read_short_strictly : read_short, text);
    }
    if (way == reader::pieces) {
        reading r;
        r.ok = read_pieces(text, rules, &r.value, &r.failed);
        return r;
    }
    return read_located(text, rules);
}

} // namespace
#endif

bool read_by(reader way, eval_rules rules, std::string_view text, reading *out) {
    switch (way) {
    case reader::plain: {
        reading r;
        r.ok = plain_reading(text, rules, &r.value, &r.failed);
        *out = r;
        return true;
    }
    case reader::short_text:
    case reader::pieces:
    case reader::located:
#if EVALUATE_SPEED_LAYER
        if (way == reader::short_text && !is_short(text)) {
            return false;
        }
        *out = read_fast_by(way, rules, text);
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
