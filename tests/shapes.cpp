// SPDX-License-Identifier: MIT
#include "shapes.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include "operators.h"

// Candidates are checked against the operator table at run time, so a symbol that gains a row
// drops out and the later ones move up: with % in the table and ^ still unknown, 0 gives ^.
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

// Depth 2, closed, gives "1 + ( 1 + ( 1 ) )", whose value is 3, the depth plus one. Unclosed, it
// ends at the innermost 1.
std::string nested_sum(size_t depth, bool closed) {
    return repeat("1 + ( ", depth) + "1" + (closed ? repeat(" )", depth) : "");
}

// Builds a sum of exactly `length` bytes, the same for the same seed, and keeps its value
// alongside. Digits run from 1 to 9, so no operand is zero or starts with one.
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
        // Does not wrap below zero: the bytes still to fill are at least 6 at first and at least 4
        // on each later pass.
        const size_t left = length - text.size() - 3; // after " + "
        // Leave either nothing or room for another " + d".
        size_t digits = 1 + random() % 4;
        // With 6 bytes left, 3 digits would leave 3, too few for " + d"; 2 digits leave the 4 it
        // needs.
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
