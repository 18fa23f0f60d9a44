// SPDX-License-Identifier: MIT
#include "readings.h"

#include <gtest/gtest.h>

#include "evaluations.h"
#include "readers.h"
#include "sizes.h"

namespace {

template <reader way> evaluation read_alone(std::string_view text) {
    reading read;
    if (!read_by(way, text, &read)) {
        ADD_FAILURE() << "no such reading for a text of " << text.size() << " bytes";
    }
    return evaluation_of(read);
}

std::vector<reading_way> ways_of_this_build() {
    std::vector<reading_way> ways = {{"evaluate_text", evaluate_text, SIZE_MAX}};
    reading read;
    if (read_by(reader::short_text, "", &read)) {
        ways.push_back({"the short reading", read_alone<reader::short_text>, short_text});
    }
    ways.push_back({"the plain path", read_alone<reader::plain>, SIZE_MAX});
    ways.push_back({"the locating reading", read_alone<reader::located>, SIZE_MAX});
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
