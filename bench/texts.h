// SPDX-License-Identifier: MIT
// Well-formed texts for the benchmarks, random but seeded, by shape and size, each with its value
// worked out as it is made. Operators and operands are drawn at random, so that a branch
// predictor cannot learn the text; only where a value would leave a bound is the draw turned
// (a * into a /, a + into a -), which keeps every intermediate result well inside 32 bits.
#ifndef TEXTS_H
#define TEXTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class shape {
    flat,  // 417 * 3 - 25 / 6 + 808 ...: no brackets, a few operators pending at a time
    mixed, // 56 - ( 7 * 310 + 2 ) / 4 ...: bracketed groups among the operands, never nested
    deep,  // 3 - ( 12 * ( 5 + ( ... ) ) ): every operator pending until the end
};

struct sample {
    std::string text;
    int32_t value;
    size_t tokens;
};

const char *shape_name(shape kind);

// A text of about `tokens` tokens (never fewer) of the given shape, drawn from `seed`.
sample make_text(shape kind, size_t tokens, uint64_t seed = 14);

// A text for one call, as a host program hands the library call many: an odd number of tokens
// (every well-formed text has one) from `min_tokens` to `max_tokens`, which must hold one, drawn
// evenly; operands 0 to 999; brackets at most three deep.
sample make_call_text(size_t min_tokens, size_t max_tokens, uint64_t seed);

// The per-call benchmark's sizes of text: 3 tokens, 10 to 20, 50 to 100. Its timed program and
// the program that counts allocations take the same texts of each, from call_texts.
struct call_size {
    const char *name; // "3", "10_20", "50_100": how the benchmarks and their table name it
    size_t min_tokens;
    size_t max_tokens;
};
extern const call_size call_sizes[3];

// How many texts of each size call_texts makes, and failing_call_texts of each class of tail.
inline constexpr size_t call_count = 4096;

// The 4,096 texts of that size, each from a seed of its own, no seed shared between sizes.
std::vector<sample> call_texts(const call_size &size);

// Texts that fail at their end, as a host that checks a text while a user types it meets them: a
// text of that size followed by a failing tail, 4,096 of each class of tail (so the tail's tokens
// come on top of the size's), the classes in an order drawn at random, every text's start from a
// seed of its own that no text of call_texts takes: a zero divisor (`/ 0`), an operator that the
// evaluator does not know (`^ 7`, the symbol drawn from every printable byte that the operator
// table does not know), an operand beyond 32 bits (`+ 38417029951`, drawn), and a zero divisor
// inside brackets (`- ( 4 / 0 )`, the dividend drawn). The divisions are by an operator of the
// table that divides.
std::vector<std::string> failing_call_texts(const call_size &size);

#endif
