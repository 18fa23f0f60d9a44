// SPDX-License-Identifier: MIT
// speed: what exists only for speed, in one place, and a switch for it. Without it both entries
// take the plain path, a whole evaluator of its own; the tests run both ways. Built with
// EVALUATE_SPEED_LAYER=0 (CMake: -DEVALUATE_SPEED_LAYER=OFF), it is off. It is:
//   - the library call's reading of a short text (short_text.cpp, chosen by read_text in
//     readers.h): up to short_text bytes read whole, its copy and its stacks' first nodes in one
//     frame, the loop inlined there, and a reduction's failure placed by reading back;
//   - process's scan of stacks that hold at least as many operands as operators, as fresh stacks
//     do: its reductions skip the check for two operands (process.cpp);
//   - the loop's arithmetic without a jump on the operator (operate_in_loop, below).
// Internal to the library.
#ifndef SPEED_H
#define SPEED_H

#include <cstddef>
#include <cstdint>
#include <utility>

#include "llstack.h"
#include "operators.h"

#ifndef EVALUATE_SPEED_LAYER
#define EVALUATE_SPEED_LAYER 1 // NOLINT(cppcoreguidelines-macro-usage): a build may set it
#endif
inline constexpr bool speed_layer = EVALUATE_SPEED_LAYER != 0;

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

// The operations that do not divide, or those that do (`dividing`), each worked out by its step
// with its kind known when compiling, so that no switch is left; the result of `kind` picked by
// its place in an array. The operations that divide come last (operators.h), so `kind` lies in the
// part of the rows that `dividing` asks for.
template <bool dividing, size_t... k>
[[gnu::always_inline]] inline int64_t worked_out(op_kind kind, int32_t left, int32_t right,
                                                 std::index_sequence<k...> /*rows*/) {
    constexpr size_t first = dividing ? first_dividing : 0;
    const int64_t results[] = {step(static_cast<op_kind>(first + k), left, right)...};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): `kind` is one of these rows
    return results[kind - first];
}

// operate, for the loop. The speed layer works out the operations that do not divide all at
// once, as worked_out does, where the switch of `step` is a jump on the operator that random text
// mispredicts; an operation that divides keeps its branch, as a quotient costs more than a branch.
[[maybe_unused]] [[gnu::always_inline]] inline fault operate_in_loop(int32_t left, int32_t right,
                                                                     op_kind kind, int32_t *result) {
    if constexpr (!speed_layer) {
        return operate(left, right, kind, result);
    }
    if (kind < first_dividing) [[likely]] {
        return fits(worked_out<false>(kind, left, right, std::make_index_sequence<first_dividing>{}), result);
    }
    if (!is_operation(kind)) [[unlikely]] {
        return fault::no_operation;
    }
    if (right == 0) {
        return fault::zero_divisor;
    }
    return fits(
        worked_out<true>(kind, left, right, std::make_index_sequence<last_operation + 1 - first_dividing>{}),
        result);
}

#endif
