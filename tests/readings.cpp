// SPDX-License-Identifier: MIT
#include "readings.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "evaluations.h"
#include "evaluator.h"
#include "fresh_state.h"
#include "sizes.h"

namespace {

// The reader and the rules are template arguments, not parameters, so that each instantiation is a
// plain function of the text alone and fits the `read` pointer of a reading_way. A reader that
// read_by refuses is recorded as a test failure, and the caller still gets an evaluation back.
template <reader way, eval_rules rules> evaluation read_alone(std::string_view text) {
    reading read;
    if (!read_by(way, rules, text, &read)) {
        ADD_FAILURE() << "no such reading for a text of " << text.size() << " bytes";
    }
    return evaluation_of(read);
}

// The classic rules go through the call without a rules argument, so that the default is tested as
// a caller meets it, rather than by naming the classic rules.
template <eval_rules rules> evaluation by_evaluate_text(std::string_view text) {
    return rules == eval_rules::classic ? evaluate_text(text) : evaluate_text(text, rules);
}

// The rules as the C interface takes them: the classic reading by evaluator_evaluate itself.
int by_the_c_interface_with(eval_rules rules, std::string_view text, evaluator_ending *ending, char *words,
                            size_t size) {
    // The text goes as pointer and length, so a view with no terminator will do. The returned int
    // is the ending's kind, which call_by stores.
    return rules == eval_rules::classic
               ? evaluator_evaluate(text.data(), text.size(), ending, words, size)
               : evaluator_evaluate_with(text.data(), text.size(), EVALUATOR_STRICT_RULES, ending, words,
                                         size);
}

// The C interface's ending, as the C++ interface's: its words, in a buffer as long as they need,
// which a first call with no buffer tells.
template <eval_rules rules> evaluation by_the_c_interface(std::string_view text) {
    evaluator_ending ending{};
    by_the_c_interface_with(rules, text, &ending, nullptr, 0);
    // The string is sized by the words alone. The second call is told one byte more, for the
    // terminator, which falls on the string's own: words of 16 bytes are read with a size of 17.
    std::string all(ending.words_length, '\0');
    by_the_c_interface_with(rules, text, &ending, all.data(), all.size() + 1);
    return {ending.value, static_cast<eval_error>(ending.kind), ending.offset, all};
}

// Adds the ways of one set of rules, the fast form's three readings only where the build has the
// speed layer. The names must differ from one another and hold no tab or line break:
// expect_every_reading_apart finds a way again by the name its child printed.
template <eval_rules rules> void add_ways_by(std::vector<reading_way> *ways) {
    const bool strict = rules == eval_rules::strict;
    ways->push_back({strict ? "evaluate_text, strict" : "evaluate_text", by_evaluate_text<rules>, SIZE_MAX,
                     false, speed_layer, rules});
    ways->push_back({strict ? "the plain form, strict" : "the plain form", read_alone<reader::plain, rules>,
                     SIZE_MAX, false, false, rules});
    if (speed_layer) {
        ways->push_back({strict ? "the fast form's short reading, strict" : "the fast form's short reading",
                         read_alone<reader::short_text, rules>, short_text, false, false, rules});
        ways->push_back({strict ? "the fast form's pieces, strict" : "the fast form's pieces",
                         read_alone<reader::pieces, rules>, SIZE_MAX, false, true, rules});
        ways->push_back(
            {strict ? "the fast form's locating reading, strict" : "the fast form's locating reading",
             read_alone<reader::located, rules>, SIZE_MAX, false, true, rules});
    }
    ways->push_back({strict ? "the C interface, strict" : "the C interface", by_the_c_interface<rules>,
                     SIZE_MAX, true, speed_layer, rules});
}

std::vector<reading_way> ways_of_this_build() {
    std::vector<reading_way> ways;
    // The classic ways go first, which puts the plain evaluate_text at the head of the list, as
    // the header promises.
    add_ways_by<eval_rules::classic>(&ways);
    add_ways_by<eval_rules::strict>(&ways);
    return ways;
}

std::vector<classic_way> classic_ways_of_this_build() {
    std::vector<classic_way> ways = {{"process, the plain form", form::plain}};
    if (speed_layer) {
        ways.push_back({"process, the fast form", form::fast});
    }
    return ways;
}

} // namespace

const std::vector<reading_way> &reading_ways() {
    // Built at the first call and kept to the end of the program, so callers may hold references
    // to its elements.
    static const std::vector<reading_way> ways = ways_of_this_build();
    return ways;
}

void expect_every_reading(std::string_view text, const evaluation &expected, const evaluation &strictly) {
    for (const reading_way &way : reading_ways()) {
        // A text too long for a way is passed over without a failure: beyond short_text bytes the
        // short reading drops out and the others still run.
        if (text.size() > way.longest) {
            continue;
        }
        const evaluation ending = way.read(text);
        const evaluation &wanted = way.rules == eval_rules::strict ? strictly : expected;
        EXPECT_TRUE(same_evaluation(ending, wanted))
            << way.name << ": " << describe_evaluation(ending) << "\n where it should be "
            << describe_evaluation(wanted);
    }
}

void expect_every_reading(std::string_view text, const evaluation &expected) {
    expect_every_reading(text, expected, expected);
}

void expect_every_reading_apart(std::string_view text, const evaluation &expected,
                                const evaluation &strictly) {
    // The child names each way before it reads, so that a fault leaves the way's name last.
    const outcome run = run_in_child([&] {
        for (const reading_way &way : reading_ways()) {
            if (text.size() <= way.longest) {
                // Each way gives one line: name, tab, description. The flush before the reading
                // also pushes out the result of the way before it, so a fault loses neither.
                printf("%s\t", way.name);
                fflush(stdout);
                printf("%s\n", describe_evaluation(way.read(text)).c_str());
            }
        }
    });
    size_t line_start = 0;
    size_t way = 0;
    // Takes whole lines only. What is left after the last line end is the name of a way that began
    // and did not finish, and the status check below reports it from line_start.
    for (size_t end = run.out.find('\n'); end != std::string::npos; end = run.out.find('\n', line_start)) {
        const std::string line = run.out.substr(line_start, end - line_start);
        const size_t tab = line.find('\t');
        // The child prints in the order of reading_ways, so the index need only move forward,
        // stepping over ways that were too long for the text. A name that matches none takes the
        // index to the end, and the line is then held to the classic ending.
        while (way < reading_ways().size() && line.substr(0, tab) != reading_ways()[way].name) {
            way++;
        }
        const bool strict = way < reading_ways().size() && reading_ways()[way].rules == eval_rules::strict;
        // Only text comes back from the child, so endings are compared by their descriptions, not
        // by same_evaluation.
        EXPECT_EQ(line.substr(tab + 1), describe_evaluation(strict ? strictly : expected))
            << line.substr(0, tab);
        line_start = end + 1;
    }
    EXPECT_EQ(run.status, 0) << "the child ended with status " << run.status << " reading a text of "
                             << text.size() << " bytes by "
                             << run.out.substr(line_start, run.out.find('\t', line_start) - line_start)
                             << ": " << run.err;
}

seen_ending call_by(const reading_way &way, const std::string &text) {
    seen_ending seen;
    // The C interface is called directly here, not through `read`, whose two calls build a string
    // on the heap.
    if (way.by_c_interface) {
        evaluator_ending ending{};
        seen.kind = by_the_c_interface_with(way.rules, text, &ending, seen.words, sizeof seen.words);
        seen.value = ending.value;
        seen.offset = ending.offset;
        seen.words_length = ending.words_length;
        return seen;
    }
    const evaluation result = way.read(text);
    seen.kind = static_cast<int>(result.error);
    seen.value = result.value;
    seen.offset = result.offset;
    // The full length is kept beside the words, so that words cut to the buffer's 159 characters
    // still show how long they were.
    seen.words_length = result.message.size();
    snprintf(seen.words, sizeof seen.words, "%s", result.message.c_str());
    return seen;
}

std::string shown(const seen_ending &s) {
    // Long enough for the longest line: 30 fixed characters, 11 for each int, 20 for each 64-bit
    // size and 159 of words make 251, and the terminator.
    char line[256];
    snprintf(line, sizeof line, "kind %d, value %d, offset %zu, \"%s\" of %zu", s.kind, s.value, s.offset,
             s.words, s.words_length);
    return line;
}

void expect_every_reading_apart(std::string_view text, const evaluation &expected) {
    expect_every_reading_apart(text, expected, expected);
}

const std::vector<classic_way> &classic_ways() {
    static const std::vector<classic_way> ways = classic_ways_of_this_build();
    return ways;
}

int32_t process_in_place_by(const classic_way &way, char *text) {
    // The state must be reset before each run, or what an earlier text left behind could change
    // this one's ending.
    reset_state();
    int32_t value = 0;
    if (!process_by(way.way, text, &value)) {
        ADD_FAILURE() << "this build has no " << way.name;
    }
    return value;
}

int32_t process_by_way(const classic_way &way, const std::string &text) {
    // process splits its text in place, so it gets a terminated copy and the caller's string stays
    // whole. An empty text becomes a single terminator.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process_in_place_by(way, buffer.data());
}

outcome process_by_way_in_child(const classic_way &way, const std::string &text) {
    // The value is printed because the child's memory is not the caller's: a caller reads it from
    // the outcome's `out`, and a fatal message from the same place.
    return run_in_child([&] { printf("%d", process_by_way(way, text)); });
}
