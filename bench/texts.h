// Well-formed texts for the benchmarks, by shape and size, each with its value known by
// construction.
#ifndef TEXTS_H
#define TEXTS_H

#include <cstddef>
#include <cstdint>
#include <string>

enum class shape {
    flat,  // 7 + 3 - 5 + 3 - 5 ...: one pending operator at a time
    mixed, // + ( 6 * 7 - 40 ) * 3 - 12 / 2 ...: all four operators, shallow brackets
    deep,  // 1 + ( 1 + ( 1 + ... ) ): every operator pending until the end
};

struct sample {
    std::string text;
    int32_t value;
    size_t tokens;
};

const char *shape_name(shape kind);

// A text of about `tokens` tokens (never fewer) of the given shape.
sample make_text(shape kind, size_t tokens);

#endif
