// SPDX-License-Identifier: MIT
// speed: what exists only for speed, in one place, and a switch for it. Without it both entries
// take the plain path, a whole evaluator of its own; the tests run both ways. Built with
// EVALUATE_SPEED_LAYER=0 (CMake: -DEVALUATE_SPEED_LAYER=OFF), it is off.
//   - The library call reads a text of up to short_text bytes whole, by a reading of its own
//     (short_text.cpp): its copy and its stacks' first nodes in one frame, the loop inlined there
//     so that the machine lives in that frame's registers, and no window to cut pieces from.
//   - `process` skips the reductions' check for two operands where the stacks it is given hold
//     at least as many operands as operators, as fresh stacks do.
// Internal to the library.
#ifndef SPEED_H
#define SPEED_H

#include <string_view>

#include "readers.h"
#include "scan.h"
#include "sizes.h"

#ifndef EVALUATE_SPEED_LAYER
#define EVALUATE_SPEED_LAYER 1 // NOLINT(cppcoreguidelines-macro-usage): a build may set it
#endif
inline constexpr bool speed_layer = EVALUATE_SPEED_LAYER != 0;

// The reading that the library call takes.
[[maybe_unused]] static reading read_text(std::string_view text) {
    if constexpr (speed_layer) {
        return read_short(text);
    }
    return read_plain(text, text);
}

// Whether there are at least as many operands as operators on the stacks. Then every reduction
// in the scanning loop finds both its operands: an operator only arrives after an operand, and a
// reduction turns two operands and an operator into one operand, so at each operator the operands
// outnumber the operators. Fresh state is such, and so is what an evaluation leaves; only stacks
// filled by hand may not be.
[[maybe_unused]] static bool operands_cover_operators(const stack_node *nums, const stack_node *ops) {
    for (; ops != nullptr; ops = ops->next, nums = nums->next) {
        if (nums == nullptr) {
            return false;
        }
    }
    return true;
}

// process's scan of `text`. It checks every reduction for its operands, but where the speed layer
// finds that operands cover operators; `*checked` says which ran.
[[maybe_unused]] static char *scan_classic(machine &m, process_mode &mode, char *text, bool &expecting_operand,
                                           bool *checked) {
    if constexpr (speed_layer) {
        if (operands_cover_operators(m.nums.top, m.ops.top)) {
            *checked = false;
            return scan_in_registers<false>(m, mode, text, expecting_operand);
        }
    }
    *checked = true;
    return scan_in_registers<true>(m, mode, text, expecting_operand);
}

#endif
