// SPDX-License-Identifier: MIT
#include "support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "evaluate.h"
#include "operators.h"

int32_t process_text(const std::string &text) {
    reset_state();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process(buffer.data());
}

outcome process_in_child(const std::string &text) {
    return run_in_child([&] { printf("%d", process_text(text)); });
}

char unknown_symbol(size_t n) {
    std::string unknown;
    std::copy_if(std::begin("%^&|~#@!x"), std::end("%^&|~#@!x") - 1, std::back_inserter(unknown),
                 [](char symbol) { return symbol != end_marker && operation_of(symbol) == nullptr; });
    if (n >= unknown.size()) {
        abort(); // the table knows too many of them
    }
    return unknown[n];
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

std::string_view against_a_guard_page(std::string_view text, bool guard_after) {
    static void *mapping = nullptr;
    static size_t mapped = 0;
    if (mapping != nullptr) {
        munmap(mapping, mapped);
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (text.size() + page - 1) / page + 1;
    mapped = (pages + 1) * page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        abort();
    }
    char *const base = static_cast<char *>(mapping);
    char *start = nullptr;
    if (guard_after) {
        mprotect(base + pages * page, page, PROT_NONE);
        start = base + pages * page - text.size();
    } else {
        mprotect(base, page, PROT_NONE);
        start = base + page;
    }
    memcpy(start, text.data(), text.size());
    return {start, text.size()};
}

std::string_view read_only_copy(std::string_view text) {
    static void *mapping = nullptr;
    static size_t mapped = 0;
    if (mapping != nullptr) {
        munmap(mapping, mapped);
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mapped = (text.size() / page + 1) * page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        abort();
    }
    memcpy(mapping, text.data(), text.size());
    mprotect(mapping, mapped, PROT_READ);
    return {static_cast<const char *>(mapping), text.size()};
}

std::string summed_text(size_t length, uint64_t seed, int32_t *value) {
    std::mt19937_64 random(seed);
    auto operand = [&](size_t digits) {
        std::string number;
        for (size_t i = 0; i < digits; i++) {
            number += static_cast<char>('1' + random() % 9);
        }
        return number;
    };
    // A text of up to nine bytes is one operand.
    if (length <= 9) {
        std::string text = operand(length);
        *value = length == 0 ? 0 : std::stoi(text);
        return text;
    }
    std::string text = operand(1 + random() % 4);
    int64_t sum = std::stoll(text);
    while (text.size() < length) {
        const size_t left = length - text.size() - 3; // after " + "
        // Leave either nothing or room for another " + d".
        size_t digits = 1 + random() % 4;
        if (digits > left || left - digits < 4) {
            digits = left <= 4 ? left : left - 4;
        }
        const bool minus = random() % 2 == 0;
        const std::string number = operand(digits);
        text += minus ? " - " : " + ";
        text += number;
        sum += minus ? -std::stoll(number) : std::stoll(number);
    }
    *value = static_cast<int32_t>(sum);
    return text;
}
