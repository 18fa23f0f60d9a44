// Peak memory of one evaluation beyond its text: `peak_memory SHAPE TOKENS` builds a text of
// that shape and size, evaluates it once on fresh state and prints how far the resident size
// rose and how much heap the evaluation kept. It also times that one cold evaluation.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "evaluate.h"
#include "heap.h"
#include "reference.h"
#include "texts.h"

namespace {

// The evaluator frees nothing it takes (popped nodes are kept for reuse), so the resident size
// right after the evaluation is also its peak.
long resident_kib() {
    return static_cast<long>(resident_in_use() / 1024);
}

shape shape_named(const char *name) {
    const shape kinds[] = {shape::flat, shape::mixed, shape::deep};
    const shape *found = std::find_if(std::begin(kinds), std::end(kinds),
                                      [&](shape kind) { return strcmp(name, shape_name(kind)) == 0; });
    if (found != std::end(kinds)) {
        return *found;
    }
    fprintf(stderr, "unknown shape %s: flat, mixed or deep\n", name);
    exit(2);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: peak_memory flat|mixed|deep TOKENS\n");
        return 2;
    }
    sample s = make_text(shape_named(argv[1]), std::strtoull(argv[2], nullptr, 10));
    std::vector<char> text(s.text.begin(), s.text.end());
    text.push_back('\0');
    numstack = create_stack();
    opstack = create_stack();
    const long before = resident_kib();
    const size_t heap_before = heap_in_use();

    auto start = std::chrono::steady_clock::now();
    int32_t value = process(text.data());
    double process_seconds = seconds_since(start);
    const long after = resident_kib();
    const size_t heap_after = heap_in_use();

    start = std::chrono::steady_clock::now();
    vector_stacks stacks;
    std::vector<char> copy(s.text.begin(), s.text.end());
    copy.push_back('\0');
    int32_t reference = vector_evaluate(&stacks, copy.data()).value;
    double vector_seconds = seconds_since(start);

    if (value != s.value || reference != s.value) {
        fprintf(stderr, "value %d, reference %d, expected %d\n", value, reference, s.value);
        return 1;
    }
    printf("%s, %zu tokens, text %.1f MiB: peak rose %ld KiB, heap kept %zu KiB; one cold run "
           "%.2f ns/token (vector evaluator %.2f)\n",
           argv[1], s.tokens, static_cast<double>(s.text.size()) / (1 << 20), after - before,
           (heap_after - heap_before) / 1024, process_seconds * 1e9 / static_cast<double>(s.tokens),
           vector_seconds * 1e9 / static_cast<double>(s.tokens));
}
