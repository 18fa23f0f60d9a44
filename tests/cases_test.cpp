// SPDX-License-Identifier: MIT
// The tables of cases (cases.h) against every evaluator: the classic interface by each form of the
// evaluator (its value, or its message and status 1, or the stack's assertion), every reading of
// the library call and the C interface, by the classic rules and strictly (value, kind, offset and
// words), the vector reference of support/ with its places, both ways too, and the recursive
// descent of support/ on the rows it reads as these rules do. A row that one of them ends otherwise fails
// here, naming that one.
#include <csignal>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cases.h"
#include "descent.h"
#include "evaluations.h"
#include "readings.h"
#include "reference.h"
#include "support.h"

namespace {

// The vector reference's ending, with its place, in the library call's terms; by the classic rules
// and strictly.
void expect_reference(const std::string &text, const evaluation &expected, const evaluation &strict) {
    vector_stacks stacks;
    for (const bool reads_strictly : {false, true}) {
        std::string copy = text;
        copy.push_back('\0');
        const evaluation got =
            as_evaluation(reads_strictly ? vector_evaluate_strictly(&stacks, copy.data())
                                         : vector_evaluate_with_place(&stacks, copy.data()));
        const evaluation &wanted = reads_strictly ? strict : expected;
        EXPECT_TRUE(same_evaluation(got, wanted))
            << "the vector reference (support/reference.cpp)" << (reads_strictly ? ", strict: " : ": ")
            << describe_evaluation(got) << "\n where it should be " << describe_evaluation(wanted);
    }
}

// The recursive descent gives the value, or fails with the words; it has no places.
void expect_descent(const std::string &text, const evaluation &expected) {
    const descent_ending got = descent_evaluate(text);
    const bool same = expected.error == eval_error::none ? got.ok && got.value == expected.value
                                                         : !got.ok && got.words == expected.message;
    EXPECT_TRUE(same) << "the recursive descent (support/descent.cpp) gives "
                      << (got.ok ? std::to_string(got.value) : got.words);
}

TEST(Cases, EveryEvaluatorGivesEachValue) {
    for (const value_case &c : value_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.text) + ": " + c.rule);
        const evaluation expected{c.value, eval_error::none, 0, ""};
        for (const classic_way &way : classic_ways()) {
            EXPECT_EQ(process_by_way(way, c.text), c.value) << way.name;
        }
        expect_every_reading(c.text, expected, strictly(c));
        expect_reference(c.text, expected, strictly(c));
        if (c.descent) {
            expect_descent(c.text, expected);
        }
    }
}

// The classic interface's ending of an error row: the words, a space and a line end, and status 1;
// or the stack's assertion.
void expect_classic_ending(const classic_way &way, const error_case &c) {
    const outcome run = process_by_way_in_child(way, c.text);
    if (c.asserts != nullptr) {
        EXPECT_EQ(run.out, "") << way.name;
        EXPECT_THAT(run.err, testing::ContainsRegex(assertion_report(c.asserts))) << way.name;
        EXPECT_EQ(run.status, 128 + SIGABRT) << way.name;
    } else {
        expect_ending(run, c.words + " \n", "", 1);
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "by " << way.name;
        }
    }
}

TEST(Cases, EveryEvaluatorEndsEachErrorWithItsWordsAndPlace) {
    for (const error_case &c : error_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.text) + ": " + c.rule);
        for (const classic_way &way : classic_ways()) {
            expect_classic_ending(way, c);
        }
        expect_every_reading(c.text, handed_back(c), strictly(c));
        expect_reference(c.text, handed_back(c), strictly(c));
        if (c.descent) {
            expect_descent(c.text, handed_back(c));
        }
        if (HasFailure()) {
            return; // one row's differences at a time
        }
    }
}

} // namespace
