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

std::string nested_sum(size_t depth, bool closed) {
    const std::string_view opening = "1 + ( ";
    const std::string_view closing = " )";
    std::string text;
    text.reserve(depth * (opening.size() + closing.size()) + 1);
    for (size_t i = 0; i < depth; i++) {
        text += opening;
    }
    text += '1';
    for (size_t i = 0; closed && i < depth; i++) {
        text += closing;
    }
    return text;
}
