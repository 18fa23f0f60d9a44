#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.h"

namespace {

const char *const expected_output = "The expression is: 1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )\n"
                                    "The result is 14 \n";

void expect_normal_run(const outcome &run) {
    EXPECT_EQ(run.out, expected_output);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Standard input that never ends: the program must not read it.
TEST(Program, IgnoresArgumentsAndEndlessInput) {
    const std::vector<std::vector<std::string>> argument_lists = {
        {},
        {"2 + 2"},
        {"--help", "-x", "", "1 / 0"},
    };
    int zero = open("/dev/zero", O_RDONLY);
    // cppcheck-suppress resourceLeak ; when this fails, nothing was opened
    ASSERT_GE(zero, 0);
    for (const auto &args : argument_lists) {
        SCOPED_TRACE(testing::PrintToString(args));
        expect_normal_run(run_program(EVALUATE_PROGRAM, args, zero));
    }
    close(zero);
}

TEST(Program, DoesNotWaitForAnOpenPipe) {
    int never_written[2];
    ASSERT_EQ(pipe(never_written), 0);
    expect_normal_run(run_program(EVALUATE_PROGRAM, {}, never_written[0]));
    close(never_written[0]);
    close(never_written[1]);
}

} // namespace
