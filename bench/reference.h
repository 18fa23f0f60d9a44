// The benchmarks' reference points, sharing no code with the evaluator: a pass that only counts
// tokens, and an evaluator of the same rules over contiguous (vector) stacks.
#ifndef REFERENCE_H
#define REFERENCE_H

#include <cstddef>
#include <cstdint>

size_t count_tokens(const char *text);

// The evaluator's rules (tokens read by their first character, priorities 10 per bracket level,
// the end marker, the range checks) for well-formed text; where the evaluator would print a
// message, this aborts, and malformed text is not checked.
int32_t vector_evaluate(const char *text);

#endif
