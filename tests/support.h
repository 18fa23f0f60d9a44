// SPDX-License-Identifier: MIT
// Shared by the evaluator's tests: the classic interface on fresh state, in this process or in a
// child for the texts that end the process.
#ifndef SUPPORT_H
#define SUPPORT_H

#include <cstdint>
#include <string>

#include "child.h"
#include "fresh_state.h"

// `process` on fresh state, on a writable copy of `text`.
int32_t process_text(const std::string &text);

// `process_text` in a child, for the texts that end the process.
outcome process_in_child(const std::string &text);

#endif
