// SPDX-License-Identifier: MIT
#include "support.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "evaluate.h"

int32_t process_text(const std::string &text) {
    reset_state();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process(buffer.data());
}

outcome process_in_child(const std::string &text) {
    return run_in_child([&] { printf("%d", process_text(text)); });
}

std::string repeat(std::string_view piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; i++) {
        text += piece;
    }
    return text;
}

std::string nested_sum(size_t depth, bool closed) {
    return repeat("1 + ( ", depth) + "1" + (closed ? repeat(" )", depth) : "");
}
