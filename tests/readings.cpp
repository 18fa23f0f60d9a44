// SPDX-License-Identifier: MIT
#include "readings.h"

#include <gtest/gtest.h>

#include "evaluations.h"
#include "evaluator.h"
#include "readers.h"
#include "sizes.h"

namespace {

// The reader is a template argument so that each instantiation is a plain function, which the
// `read` pointer of a reading_way can hold. A refused text is recorded as a test failure, yet an
// evaluation is still returned, so the loop over the ways goes on.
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
    // The capacity is one more than the words' length: it takes in the string's own terminator,
    // which may be written only with a zero.
    evaluator_evaluate(text.data(), text.size(), &ending, all.data(), all.size() + 1);
    return {ending.value, static_cast<eval_error>(ending.kind), ending.offset, all};
}

std::vector<reading_way> ways_of_this_build() {
    std::vector<reading_way> ways = {{"evaluate_text", evaluate_text, SIZE_MAX, true}};
    reading read;
    // The empty text is a probe: it is within the length limit, so a refusal means that the build
    // lacks this reader, and its way is then left out.
    if (read_by(reader::short_text, "", &read)) {
        ways.push_back({"the short reading", read_alone<reader::short_text>, short_text, true});
    }
    ways.push_back({"the plain path", read_alone<reader::plain>, SIZE_MAX, true});
    ways.push_back({"the locating reading", read_alone<reader::located>, SIZE_MAX, true});
    ways.push_back({"the C interface", by_the_c_interface, SIZE_MAX, false});
    return ways;
}

} // namespace

const std::vector<reading_way> &reading_ways() {
    // Built at the first call and kept, so the reference stays valid and the probe runs once.
    static const std::vector<reading_way> ways = ways_of_this_build();
    return ways;
}

void expect_every_reading(std::string_view text, const evaluation &expected) {
    for (const reading_way &way : reading_ways()) {
        // A way with a limit is skipped for a longer text, which read_alone would otherwise report
        // as a failure.
        if (text.size() > way.longest) {
            continue;
        }
        const evaluation ending = way.read(text);
        EXPECT_TRUE(same_evaluation(ending, expected))
            << way.name << ": " << describe_evaluation(ending) << "\n where it should be "
            << describe_evaluation(expected);
    }
}
