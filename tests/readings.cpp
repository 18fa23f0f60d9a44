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

template <reader way> evaluation read_alone(std::string_view text) {
    reading read;
    if (!read_by(way, text, &read)) {
        ADD_FAILURE() << "no such reading for a text of " << text.size() << " bytes";
    }
    return evaluation_of(read);
}

// The C interface's ending, as the C++ interface's: its words, in a buffer as long as they need,
// which a first call with no buffer tells.
evaluation by_the_c_interface(std::string_view text) {
    evaluator_ending ending{};
    evaluator_evaluate(text.data(), text.size(), &ending, nullptr, 0);
    std::string all(ending.words_length, '\0');
    evaluator_evaluate(text.data(), text.size(), &ending, all.data(), all.size() + 1);
    return {ending.value, static_cast<eval_error>(ending.kind), ending.offset, all};
}

std::vector<reading_way> ways_of_this_build() {
    std::vector<reading_way> ways = {{"evaluate_text", evaluate_text, SIZE_MAX, false, speed_layer},
                                     {"the plain form", read_alone<reader::plain>, SIZE_MAX, false, false}};
    if (speed_layer) {
        ways.push_back(
            {"the fast form's short reading", read_alone<reader::short_text>, short_text, false, false});
        ways.push_back({"the fast form's pieces", read_alone<reader::pieces>, SIZE_MAX, false, true});
        ways.push_back(
            {"the fast form's locating reading", read_alone<reader::located>, SIZE_MAX, false, true});
    }
    ways.push_back({"the C interface", by_the_c_interface, SIZE_MAX, true, speed_layer});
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
    static const std::vector<reading_way> ways = ways_of_this_build();
    return ways;
}

void expect_every_reading(std::string_view text, const evaluation &expected) {
    for (const reading_way &way : reading_ways()) {
        if (text.size() > way.longest) {
            continue;
        }
        const evaluation ending = way.read(text);
        EXPECT_TRUE(same_evaluation(ending, expected))
            << way.name << ": " << describe_evaluation(ending) << "\n where it should be "
            << describe_evaluation(expected);
    }
}

void expect_every_reading_apart(std::string_view text, const evaluation &expected) {
    // The child names each way before it reads, so that a fault leaves the way's name last.
    const outcome run = run_in_child([&] {
        for (const reading_way &way : reading_ways()) {
            if (text.size() <= way.longest) {
                printf("%s\t", way.name);
                fflush(stdout);
                printf("%s\n", describe_evaluation(way.read(text)).c_str());
            }
        }
    });
    const std::string wanted = describe_evaluation(expected);
    size_t line_start = 0;
    for (size_t end = run.out.find('\n'); end != std::string::npos; end = run.out.find('\n', line_start)) {
        const std::string line = run.out.substr(line_start, end - line_start);
        const size_t tab = line.find('\t');
        EXPECT_EQ(line.substr(tab + 1), wanted) << line.substr(0, tab);
        line_start = end + 1;
    }
    EXPECT_EQ(run.status, 0) << "the child ended with status " << run.status << " reading a text of "
                             << text.size() << " bytes by "
                             << run.out.substr(line_start, run.out.find('\t', line_start) - line_start)
                             << ": " << run.err;
}

seen_ending call_by(const reading_way &way, const std::string &text) {
    seen_ending seen;
    if (way.by_c_interface) {
        evaluator_ending ending{};
        seen.kind = evaluator_evaluate(text.data(), text.size(), &ending, seen.words, sizeof seen.words);
        seen.value = ending.value;
        seen.offset = ending.offset;
        seen.words_length = ending.words_length;
        return seen;
    }
    const evaluation result = way.read(text);
    seen.kind = static_cast<int>(result.error);
    seen.value = result.value;
    seen.offset = result.offset;
    seen.words_length = result.message.size();
    snprintf(seen.words, sizeof seen.words, "%s", result.message.c_str());
    return seen;
}

std::string shown(const seen_ending &s) {
    char line[256];
    snprintf(line, sizeof line, "kind %d, value %d, offset %zu, \"%s\" of %zu", s.kind, s.value, s.offset,
             s.words, s.words_length);
    return line;
}

const std::vector<classic_way> &classic_ways() {
    static const std::vector<classic_way> ways = classic_ways_of_this_build();
    return ways;
}

int32_t process_in_place_by(const classic_way &way, char *text) {
    reset_state();
    int32_t value = 0;
    if (!process_by(way.way, text, &value)) {
        ADD_FAILURE() << "this build has no " << way.name;
    }
    return value;
}

int32_t process_by_way(const classic_way &way, const std::string &text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process_in_place_by(way, buffer.data());
}

outcome process_by_way_in_child(const classic_way &way, const std::string &text) {
    return run_in_child([&] { printf("%d", process_by_way(way, text)); });
}
