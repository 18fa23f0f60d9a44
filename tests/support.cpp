// SPDX-License-Identifier: MIT
#include "support.h"

#include <cstdio>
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
