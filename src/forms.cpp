// SPDX-License-Identifier: MIT
// The seam through which the tests reach each form of the evaluator alone (forms.h).
#include "forms.h"

bool read_by(reader way, std::string_view text, reading *out) {
    switch (way) {
    case reader::plain:
        *out = plain_reading(text);
        return true;
    case reader::short_text:
    case reader::pieces:
    case reader::located:
#if EVALUATE_SPEED_LAYER
        if (way == reader::short_text && !is_short(text)) {
            return false;
        }
        *out = way == reader::short_text ? read_short(text)
               : way == reader::pieces   ? read_pieces(text, text)
                                         : read_located(text);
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
