// SPDX-License-Identifier: MIT
// Shared by the evaluator's tests: the classic interface on fresh state, in this process or in a
// child for the texts that end the process.
#ifndef SUPPORT_H
#define SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "child.h"
#include "fresh_state.h"

// `process` on fresh state, on a writable copy of `text`.
int32_t process_text(const std::string &text);

// `process_text` in a child, for the texts that end the process.
outcome process_in_child(const std::string &text);

// A copy of `text` against an inaccessible page: right after its last byte (`guard_after` true),
// or right before its first. A read beyond that end faults, in any build. It stays until the next
// call.
std::string_view against_a_guard_page(std::string_view text, bool guard_after);

// A copy of `text` on pages that fault on a write, in any build. It stays until the next call.
std::string_view read_only_copy(std::string_view text);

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
