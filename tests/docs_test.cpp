// SPDX-License-Identifier: MIT
// What the documents say, held to what the library does: the README's table of examples, each text
// with its ending by the classic rules and read strictly, by every way of reading it; the sizes
// that both headers and the calls' manual page promise; and the words of every ending, which the
// README's table of errors and the calls' manual page must name.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluate.h"
#include "evaluations.h"
#include "failure.h"
#include "readings.h"
#include "sizes.h"

namespace {

using e = eval_error;

// The file at `path` as one line: its lines joined, each without the comment marks that begin it,
// so that a sentence reads as one, whichever line it breaks on.
std::string joined_lines(const char *path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::string text;
    for (std::string line; std::getline(file, line);) {
        const size_t words = line.find_first_not_of("/ ");
        text += words == std::string::npos ? "" : line.substr(words) + " ";
    }
    return text;
}

// The promises of both headers and of the calls' manual page name the sizes that the library holds
// to.
TEST(Docs, HeadersStateTheSizesTheyHoldTo) {
    EXPECT_EQ(call_stack % 1024, 0U) << "the stack is stated in whole KiB";
    for (const char *path : {EVALUATE_HEADER, EVALUATE_C_HEADER, EVALUATE_CALLS_PAGE}) {
        const std::string text = joined_lines(path);
        for (const std::string &promise :
             {"holds at most " + std::to_string(frame_nodes) + " elements at once",
              "no token is longer than " + std::to_string(window_token) + " bytes",
              "runs on a stack of " + std::to_string(call_stack / 1024) + " KiB"}) {
            EXPECT_NE(text.find(promise), std::string::npos) << path << " does not say \"" << promise << "\"";
        }
    }
}

// A cell of the README's table of examples: the text, in backticks, where \t stands for a tab.
std::string text_in_cell(const std::string &cell) {
    std::string text = cell.substr(1, cell.size() - 2);
    for (size_t at = text.find("\\t"); at != std::string::npos; at = text.find("\\t", at)) {
        text.replace(at, 2, "\t");
    }
    return text;
}

// An ending in a cell: a value, or `kind` at an offset: `words`, where \t stands for a tab too. A
// cell that is neither fails.
evaluation ending_in_cell(const std::string &cell) {
    static const std::regex value(R"(^(-?[0-9]+)$)");
    static const std::regex error(R"(^`(\w+)` at ([0-9]+): `([^`]*)`$)");
    std::smatch m;
    if (std::regex_match(cell, m, value)) {
        return {std::stoi(m[1].str()), e::none, 0, ""};
    }
    if (std::regex_match(cell, m, error)) {
        for (int kind = 0; kind <= static_cast<int>(e::malformed_token); kind++) {
            if (kind_name(static_cast<eval_error>(kind)) == m[1].str()) {
                return {0, static_cast<eval_error>(kind), std::stoul(m[2].str()),
                        text_in_cell("`" + m[3].str() + "`")};
            }
        }
    }
    ADD_FAILURE() << "the README's cell \"" << cell << "\" is no ending";
    return {};
}

// The cells of a row of a Markdown table, less its outer bars.
std::vector<std::string> cells_of(const std::string &row) {
    std::vector<std::string> cells;
    size_t start = 2;
    for (size_t bar = row.find(" | ", start); bar != std::string::npos; bar = row.find(" | ", start)) {
        cells.push_back(row.substr(start, bar - start));
        start = bar + 3;
    }
    return cells;
}

// The README's table of how texts are read is what the library call does, whichever way it reads:
// each row's text, its ending by the classic rules and its ending when read strictly.
TEST(Docs, TheReadmesExamplesEndAsItSays) {
    std::ifstream file(EVALUATE_README);
    ASSERT_TRUE(file.is_open()) << EVALUATE_README;
    bool inside = false;
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find("examples of how a text is read") != std::string::npos) {
            inside = line.find("end ") == std::string::npos;
            continue;
        }
        if (!inside || line.rfind("| `", 0) != 0) {
            continue;
        }
        const std::vector<std::string> cells = cells_of(line);
        ASSERT_GE(cells.size(), 3U) << line;
        const std::string text = text_in_cell(cells[0]);
        SCOPED_TRACE(testing::PrintToString(text));
        expect_every_reading(text, ending_in_cell(cells[1]), ending_in_cell(cells[2]));
        rows++;
    }
    EXPECT_GT(rows, 0) << "no rows found between the README's markers";
}

// The fixed words of every ending, up to its last ": " or ", ", after which its own values stand: a
// failure of each kind, described.
std::vector<std::string> heads_of_every_ending() {
    std::vector<std::string> heads;
    for (int kind = static_cast<int>(fault::no_priority); kind <= static_cast<int>(fault::malformed);
         kind++) {
        failure f;
        f.kind = static_cast<fault>(kind);
        f.symbol = '$';
        const description d = describe(f);
        const std::string head(d.head, d.head_length);
        const size_t values = head.rfind(": ") == std::string::npos ? head.rfind(", ") : head.rfind(": ");
        heads.push_back(values == std::string::npos ? head : head.substr(0, values + 2));
    }
    return heads;
}

// A reader of the README or of the manual page finds each ending's words there.
TEST(Docs, TheReadmeAndTheCallsPageNameTheWordsOfEveryEnding) {
    for (const char *path : {EVALUATE_README, EVALUATE_CALLS_PAGE}) {
        const std::string text = joined_lines(path);
        for (const std::string &head : heads_of_every_ending()) {
            EXPECT_NE(text.find(head), std::string::npos) << path << " does not name \"" << head << "\"";
        }
    }
}

} // namespace
