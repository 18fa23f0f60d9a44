// SPDX-License-Identifier: MIT
// Every text of up to six bytes over thirteen: the digits 1 and 7, the space, each operator and
// bracket, the end marker, x (which no operator is today: whatever the table makes of it, the
// readings must agree), a tab and a zero byte. For each, the plain form's reading, every reading of
// the fast form where the build has it, and the vector reference of support/ with its places must
// give the same ending, byte for byte, by the classic rules and strictly. The texts are split by their first
// byte, one test each, so that they run side by side.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "evaluations.h"
#include "forms.h"
#include "reference.h"

namespace {

constexpr std::string_view bytes("17 +-*/()$x\t\0", 13);
constexpr size_t longest = 6;

struct reader_of_the_test {
    const char *name;
    reader way;
};

std::vector<reader_of_the_test> readers_of_this_build() {
    std::vector<reader_of_the_test> readers = {{"the plain form", reader::plain}};
    if (speed_layer) {
        readers.push_back({"the fast form's short reading", reader::short_text});
        readers.push_back({"the fast form's pieces", reader::pieces});
    }
    return readers;
}

vector_stacks reference_stacks;

// The vector reference's ending of `text`, by `rules`.
evaluation by_reference(const std::string &text, eval_rules rules) {
    std::string copy = text;
    copy.push_back('\0');
    return as_evaluation(rules == eval_rules::strict
                             ? vector_evaluate_strictly(&reference_stacks, copy.data())
                             : vector_evaluate_with_place(&reference_stacks, copy.data()));
}

// Whether every reader ends `text` as the reference does, by the classic rules and strictly; the
// first that does not is reported.
bool agree(const std::string &text, const std::vector<reader_of_the_test> &readers) {
    for (const eval_rules rules : {eval_rules::classic, eval_rules::strict}) {
        const evaluation expected = by_reference(text, rules);
        for (const reader_of_the_test &r : readers) {
            reading read;
            read_by(r.way, rules, text, &read);
            const evaluation got = evaluation_of(read);
            if (!same_evaluation(got, expected)) {
                ADD_FAILURE() << testing::PrintToString(text) << " by " << r.name
                              << (rules == eval_rules::strict ? ", strict: " : ": ")
                              << describe_evaluation(got) << "\n where the vector reference gives "
                              << describe_evaluation(expected);
                return false;
            }
        }
    }
    return true;
}

class Exhaustive : public testing::TestWithParam<size_t> {};

// The texts whose first byte is bytes[GetParam()], and for the first of them the empty text too.
TEST_P(Exhaustive, EveryShortTextEndsAsTheReferenceDoes) {
    const std::vector<reader_of_the_test> readers = readers_of_this_build();
    if (GetParam() == 0 && !agree("", readers)) {
        return;
    }
    std::string text(1, bytes[GetParam()]);
    size_t texts = 0;
    // The rest of the text counts up in base 13, one length after another.
    for (size_t rest = 0; rest < longest; rest++) {
        std::vector<size_t> digits(rest, 0);
        text.resize(1 + rest);
        for (bool more = true; more;) {
            for (size_t i = 0; i < rest; i++) {
                text[1 + i] = bytes[digits[i]];
            }
            if (!agree(text, readers)) {
                return;
            }
            texts++;
            more = false;
            for (size_t i = 0; i < rest && !more; i++) {
                more = ++digits[i] < bytes.size();
                if (!more) {
                    digits[i] = 0;
                }
            }
        }
    }
    size_t expected = 0;
    for (size_t rest = 0, count = 1; rest < longest; rest++, count *= bytes.size()) {
        expected += count;
    }
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(ByFirstByte, Exhaustive, testing::Range(size_t{0}, bytes.size()));

} // namespace
