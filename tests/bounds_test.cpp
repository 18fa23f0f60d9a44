// SPDX-License-Identifier: MIT
// Each way of reading a text, at the edges of its sizes (src/sizes.h): texts of every length
// around each size, in buffers that end, or begin, at an inaccessible page, each with a value that
// depends on every byte; a space or a zero byte at each edge of a piece. Each text is read in a
// child, so that a read beyond its end names the text and the way.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms.h"
#include "readings.h"
#include "sizes.h"
#include "support.h"

namespace {

using e = eval_error;

// The lengths around each size: the short copy's moves (4, 8 and 16 bytes), the short reading's
// bound, the bytes a piece is copied in, and twice that.
std::vector<size_t> lengths_around_the_sizes() {
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 18; length++) {
        lengths.push_back(length);
    }
    for (const size_t size : {short_text, window_token, window_size, 2 * window_size}) {
        for (size_t length = size - 2; length <= size + 2; length++) {
            lengths.push_back(length);
        }
    }
    return lengths;
}

TEST(Bounds, TextsOfEveryLengthAroundEachSize) {
    for (const size_t length : lengths_around_the_sizes()) {
        for (uint64_t seed = 1; seed <= 3; seed++) {
            int32_t value = 0;
            const std::string text = summed_text(length, seed, &value);
            ASSERT_EQ(text.size(), length);
            const evaluation expected = length == 0 ? evaluation{0, e::missing_operand, 0, "Missing operand"}
                                                    : evaluation{value, e::none, 0, ""};
            for (const bool guard_after : {true, false}) {
                SCOPED_TRACE(std::to_string(length) + " bytes, seed " + std::to_string(seed) +
                             (guard_after ? ", nothing after it" : ", nothing before it"));
                expect_every_reading_apart(against_a_guard_page(text, guard_after), expected);
            }
        }
    }
}

// "1 + " and a token of zeros and a 7 whose end comes `shift` bytes after the piece's last byte,
// then " + 2": the space after the token is the last byte copied, or the first not copied, and so
// on around it.
TEST(Bounds, ASpaceAtEachEdgeOfAPiece) {
    for (int shift = -3; shift <= 3; shift++) {
        const size_t space = window_size - 1 + static_cast<size_t>(static_cast<ptrdiff_t>(shift));
        const std::string text = "1 + " + std::string(space - 5, '0') + "7 + 2";
        ASSERT_EQ(text[space], ' ');
        SCOPED_TRACE("the space at byte " + std::to_string(space));
        expect_every_reading_apart(against_a_guard_page(text, true), {10, e::none, 0, ""});
    }
}

// A zero byte ends the text, wherever it falls in a piece: with no operand before it, the text has
// none, and the offset is the zero byte's own.
TEST(Bounds, AZeroByteAtEachEdgeOfAPiece) {
    for (const size_t piece_end : {window_size, 2 * window_size}) {
        for (size_t at = piece_end - 2; at <= piece_end + 1; at++) {
            SCOPED_TRACE("a zero byte at byte " + std::to_string(at));
            std::string nothing(at, ' ');
            nothing += '\0';
            nothing += "5 / 0";
            expect_every_reading_apart(against_a_guard_page(nothing, true),
                                       {0, e::missing_operand, at, "Missing operand"});
            std::string seven = "7" + std::string(at - 1, ' ');
            seven += '\0';
            seven += "x 2";
            expect_every_reading_apart(against_a_guard_page(seven, true), {7, e::none, 0, ""});
        }
    }
}

// A token longer than a piece is copied on in chunks, which must stop at the text's end: such a
// token last in the text, its last byte against the guard page, of lengths around the chunks.
TEST(Bounds, ATokenLongerThanAPieceAtTheEndOfTheText) {
    for (const size_t zeros : {window_size, 2 * window_size - 1, 2 * window_size, 3 * window_size + 1}) {
        SCOPED_TRACE(std::to_string(zeros) + " zeros and a 7");
        const std::string text = "1 + " + std::string(zeros, '0') + "7";
        expect_every_reading_apart(against_a_guard_page(text, true), {8, e::none, 0, ""});
        const std::string out_of_range = "1 + " + std::string(zeros, '9');
        expect_every_reading_apart(
            against_a_guard_page(out_of_range, true),
            {0, e::operand_out_of_range, 4, "Operand out of range: " + std::string(zeros, '9')});
        // A zero byte in it ends the text there: what is left of the token is 0.
        std::string cut = text;
        cut[4 + zeros / 2] = '\0';
        expect_every_reading_apart(against_a_guard_page(cut, true), {1, e::none, 0, ""});
    }
}

} // namespace

// The seam through which the tests reach each reading: the short reading takes a text up to its
// bound, in a build that has it, and refuses a longer one, leaving the ending it was given as it
// was, so that the tables never run a reading on a text beyond it.
TEST(Bounds, TheShortReadingTakesTextsUpToItsBoundAlone) {
    const reading untouched{true, 12345, {}};
    for (const size_t length : {short_text - 1, short_text, short_text + 1, 2 * short_text}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        int32_t value = 0;
        const std::string text = summed_text(length, 1, &value);
        reading read = untouched;
        const bool taken = read_by(reader::short_text, eval_rules::classic, text, &read);
        EXPECT_EQ(taken, speed_layer && length <= short_text);
        const reading expected = taken ? reading{true, value, {}} : untouched;
        EXPECT_EQ(read.ok, expected.ok);
        EXPECT_EQ(read.value, expected.value);
    }
}

// The fast form's ways are taken in a build that has it alone; in one without, the seam refuses
// them and leaves the ending it was given as it was, so that no table counts a way that never ran.
TEST(Bounds, TheFastFormsWaysAreTakenOnlyInABuildThatHasIt) {
    for (const reader way : {reader::short_text, reader::pieces, reader::located}) {
        SCOPED_TRACE(static_cast<int>(way));
        reading read{true, 12345, {}};
        EXPECT_EQ(read_by(way, eval_rules::classic, "2 * 3", &read), speed_layer);
        EXPECT_EQ(read.value, speed_layer ? 6 : 12345);
    }
    reset_state();
    char text[] = "2 * 3";
    int32_t value = 12345;
    EXPECT_EQ(process_by(form::fast, text, &value), speed_layer);
    EXPECT_EQ(value, speed_layer ? 6 : 12345);
}
