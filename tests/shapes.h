// SPDX-License-Identifier: MIT
// Texts of the shapes that the tests build: repeated pieces, nested sums, sums of a given length,
// and operators that the table does not know. They need nothing of the library but its headers,
// so that a program that writes the tables of cases out (cases_json.cpp) builds from them alone.
#ifndef SHAPES_H
#define SHAPES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text of exactly `length` bytes whose value depends on every byte: operands of one to four
// digits, none of them 0, joined by + and - drawn from `seed`; no byte can be lost or read twice
// without changing it or making it fail. Its value in `*value`.
std::string summed_text(size_t length, uint64_t seed, int32_t *value);

// A symbol that the operator table does not know, for a test that needs an unknown operator:
// the `n`-th of a few, none of them an operator, a bracket, a digit or a space.
char unknown_symbol(size_t n = 0);

// `piece` written `times` times over.
std::string repeat(std::string_view piece, size_t times);

// 1 + ( 1 + ( ... 1 ) ), `depth` levels deep, worth depth + 1; with `closed` false the brackets are
// left open, which the end marker closes, so the value is the same.
std::string nested_sum(size_t depth, bool closed = true);

#endif
