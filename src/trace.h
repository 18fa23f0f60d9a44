// SPDX-License-Identifier: MIT
// trace: the points in the loop where a build for the tests reports each step, so that the
// README's walk through the two stacks (tests/walkthrough_test.cpp) is written by the loop itself.
// Only a build with EVALUATE_TRACE has them, and the test defines them; in any other build they
// are empty and leave no code. Internal to the library.
#ifndef TRACE_H
#define TRACE_H

#include <cstdint>

#include "llstack.h"

#if defined(EVALUATE_TRACE)
// Between two tokens: `next` is where the next one begins (null at the end of the text, once the
// end marker has waited), and the stacks, given by their top nodes, are as the token before left
// them.
void trace_between(const char *next, int64_t level, const stack_node *nums, const stack_node *ops);
// `op` was reduced: `left op right` gave `result`.
void trace_reduced(op_entry op, int32_t left, int32_t right, int32_t result);
// `op` waits, on `below`, the top before it, or on nothing.
void trace_waits(op_entry op, const stack_node *below);
#else
inline void trace_between(const char * /*next*/, int64_t /*level*/, const stack_node * /*nums*/,
                          const stack_node * /*ops*/) {}
inline void trace_reduced(op_entry /*op*/, int32_t /*left*/, int32_t /*right*/, int32_t /*result*/) {}
inline void trace_waits(op_entry /*op*/, const stack_node * /*below*/) {}
#endif

#endif
