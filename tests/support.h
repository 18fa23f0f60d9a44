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
#include "shapes.h"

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

#endif
