// SPDX-License-Identifier: MIT
// cases_json FILE: writes the tables of cases (cases.h) to FILE as JSON, for the tests of the
// Python package, which hold its calls to the same rows as every other evaluator. Each row gives
// its rule, its text and the endings of both readings: the C interface's kind, the value, the
// offset and the words. Texts and words are bytes, each written as the character of its number
// (\u00XX where it is not printable ASCII), so that a reader takes them back with latin-1.
#include <cstdio>
#include <string>
#include <string_view>

#include "cases.h"

namespace {

std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string ending(const evaluation &e) {
    return "{\"kind\": " + std::to_string(static_cast<int>(e.error)) +
           ", \"value\": " + std::to_string(e.value) + ", \"offset\": " + std::to_string(e.offset) +
           ", \"words\": " + quoted(e.message) + "}";
}

std::string row(const std::string &text, const char *rule, const evaluation &classic,
                const evaluation &strict) {
    return "{\"rule\": " + quoted(rule) + ", \"text\": " + quoted(text) +
           ", \"classic\": " + ending(classic) + ", \"strict\": " + ending(strict) + "}";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: cases_json FILE\n");
        return 2;
    }
    std::string json = "{\"values\": [";
    const char *separator = "\n";
    for (const value_case &c : value_cases()) {
        json += separator + row(c.text, c.rule, {c.value, eval_error::none, 0, ""}, strictly(c));
        separator = ",\n";
    }
    json += "],\n\"errors\": [";
    separator = "\n";
    for (const error_case &c : error_cases()) {
        json += separator + row(c.text, c.rule, handed_back(c), strictly(c));
        separator = ",\n";
    }
    json += "]}\n";
    FILE *file = fopen(argv[1], "wb");
    if (file == nullptr || fwrite(json.data(), 1, json.size(), file) != json.size() || fclose(file) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
