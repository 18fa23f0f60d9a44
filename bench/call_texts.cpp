// SPDX-License-Identifier: MIT
// call_texts KIND SIZE: the per-call benchmark's texts, one a line, for the Python package's
// benchmark, which times its calls on the same texts: KIND `values` (call_texts) or `failing`
// (failing_call_texts), SIZE `3`, `10_20` or `50_100`.
#include <cstdio>
#include <cstring>
#include <string>

#include "texts.h"

int main(int argc, char **argv) {
    const call_size *size = nullptr;
    for (const call_size &s : call_sizes) {
        if (argc == 3 && strcmp(argv[2], s.name) == 0) {
            size = &s;
        }
    }
    if (size == nullptr || (strcmp(argv[1], "values") != 0 && strcmp(argv[1], "failing") != 0)) {
        fprintf(stderr, "usage: call_texts values|failing 3|10_20|50_100\n");
        return 2;
    }
    if (strcmp(argv[1], "values") == 0) {
        for (const sample &s : call_texts(*size)) {
            printf("%s\n", s.text.c_str());
        }
    } else {
        for (const std::string &text : failing_call_texts(*size)) {
            printf("%s\n", text.c_str());
        }
    }
    return 0;
}
