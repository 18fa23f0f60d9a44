// SPDX-License-Identifier: MIT
// trace: the points in the plain form's steps where a build for the tests reports each step, so
// that the README's walk through the two stacks (tests/walkthrough_test.cpp) is written by the
// steps themselves. Only a build with EVALUATE_TRACE has them, and the test defines them; in any
// other build they are empty and leave no code. Internal to the library.
#ifndef TRACE_H
#define TRACE_H

#include <cstdint>

#include "llstack.h"

#if defined(EVALUATE_TRACE)
// Between two tokens: `next` is where the next one begins (null at the end of the text, once the
// end marker has waited), `level` the bracket level, and the stacks as the token before left them.
void trace_between(const char *next, int32_t level, const stack *nums, const stack *ops);
// The incoming operator of priority `priority` was compared with the pending `top`, of priority
// `top_priority`, as compute_priority gave them.
void trace_compared(op_entry incoming, int64_t priority, op_entry top, int64_t top_priority);
// `op` was reduced: `left op right` gave `result`.
void trace_reduced(op_entry op, int32_t left, int32_t right, int32_t result);
// `op` waits on the operator stack.
void trace_waits(op_entry op);
#else
inline void trace_between(const char * /*next*/, int32_t /*level*/, const stack * /*nums*/,
                          const stack * /*ops*/) {}
inline void trace_compared(op_entry /*incoming*/, int64_t /*priority*/, op_entry /*top*/,
                           int64_t /*top_priority*/) {}
inline void trace_reduced(op_entry /*op*/, int32_t /*left*/, int32_t /*right*/, int32_t /*result*/) {}
inline void trace_waits(op_entry /*op*/) {}
#endif

#endif
