// SPDX-License-Identifier: MIT
// endings: evaluate_text's ending of each text that it reads on standard input, for the Python
// package's tests, which hold the package's calls to the C++ call on random texts. A request is a
// line "RULES LENGTH" (RULES c for the classic reading, s for the strict one) and then LENGTH bytes
// of text, any bytes; the answer is a line "KIND VALUE OFFSET WORDS", the kind as the C interface
// numbers it and the words in hexadecimal ("-" for none). It ends at the end of its input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <evaluate/evaluate_text.h>

int main() {
    char request[64];
    while (fgets(request, sizeof request, stdin) != nullptr) {
        const char rules = request[0];
        char *end = nullptr;
        const size_t length = strtoull(request + 1, &end, 10);
        if (end == request + 1 || *end != '\n') {
            return 2;
        }
        std::string text(length, '\0');
        if (fread(text.data(), 1, length, stdin) != length) {
            return 1;
        }
        const evaluation e = evaluate_text(text, rules == 's' ? eval_rules::strict : eval_rules::classic);
        printf("%d %d %zu ", static_cast<int>(e.error), e.value, e.offset);
        for (const char c : e.message) {
            printf("%02x", static_cast<unsigned char>(c));
        }
        printf("%s\n", e.message.empty() ? "-" : "");
        fflush(stdout);
    }
    return 0;
}
