// SPDX-License-Identifier: MIT
// The heap, by every way of reading a text (readings.h, the C interface among them), on the tables
// of cases.h: what a call takes and gives back (none while its stacks fit the frame, but for words
// too long for a string in place; for a long token, no more than the token), that it touches no
// byte beyond a block it takes, and that on a heap that fails, from any allocation on, it hands
// back an exhausted heap or its own ending and keeps nothing. Then both entries under a limit on
// the address space, the classic interface by each form. The heap that fails on demand is
// support/failing_alloc.h, held to its word by failing_alloc_test.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cases.h"
#include "evaluator.h"
#include "failing_alloc.h"
#include "heap.h"
#include "readings.h"
#include "sizes.h"
#include "support.h"

namespace {

// Every test here counts, fails or limits the heap, which a sanitizer's allocator serves instead.
class Heap : public testing::Test {
  protected:
    void SetUp() override {
        if (heap_is_sanitized()) {
            GTEST_SKIP() << "a sanitizer's allocator serves the heap";
        }
    }
};

const seen_ending &exhausted_heap() {
    static const seen_ending exhausted = [] {
        seen_ending s;
        s.kind = static_cast<int>(eval_error::out_of_memory);
        s.words_length = strlen("Out of memory");
        snprintf(s.words, sizeof s.words, "Out of memory");
        return s;
    }();
    return exhausted;
}

// The heap that a call which makes its words as a string takes for them: one allocation where
// they are longer than a string holds in place.
uint64_t words_allocations(const reading_way &way, const seen_ending &s) {
    return !way.by_c_interface && s.words_length > std::string().capacity() ? 1 : 0;
}

// A reading whose stacks and places fit the frame takes no heap but for its words; one whose do
// not, or that copies a long token, takes more, and gives all of it back.
void expect_heap_as_the_frame_allows(const reading_way &way, const frame_case &c) {
    const int64_t blocks = live_blocks();
    const uint64_t calls = allocation_calls();
    const seen_ending seen = call_by(way, c.text);
    const uint64_t taken = allocation_calls() - calls;
    EXPECT_EQ(live_blocks(), blocks) << "blocks kept";
    const uint64_t words = words_allocations(way, seen);
    if (c.stacks_take_heap || (c.long_token && way.copies_long_tokens)) {
        EXPECT_GT(taken, words) << shown(seen);
    } else {
        EXPECT_EQ(taken, words) << shown(seen);
    }
}

TEST_F(Heap, NoneWhileTheStacksFitTheFrameButForTheWords) {
    for (const reading_way &way : reading_ways()) {
        for (const frame_case &c : frame_cases()) {
            if (c.text.size() <= way.longest) {
                SCOPED_TRACE(std::string(way.name) + ", " + c.name);
                expect_heap_as_the_frame_allows(way, c);
            }
        }
    }
}

// A token longer than the fast form's window is copied to the heap, doubling, until the bytes
// copied hold its end: a space, or a zero byte, which ends the text. What follows it is read piece
// by piece as before, so the largest block that a reading asks for is under twice the token,
// however long the text goes on after it.
void expect_no_block_beyond_twice(const reading_way &way, const std::string &text, int32_t value,
                                  size_t token) {
    forget_requests();
    const seen_ending seen = call_by(way, text);
    EXPECT_TRUE(seen.kind == 0 && seen.value == value) << shown(seen);
    EXPECT_LE(largest_request(), 2 * (token + 1));
}

TEST_F(Heap, ALongTokenTakesHeapForItselfNotForWhatFollows) {
    for (const size_t length : {window_size, window_size + 1, 3 * window_size}) {
        const std::string token = std::string(length - 1, '0') + "7";
        const struct {
            const char *after;
            std::string text;
            int32_t value;
        } cases[] = {
            {"a long sum", "1 + " + token + repeat(" + 1", 100000), 100008},
            {"a zero byte and more bytes, none a space",
             "1 + " + token + std::string(1, '\0') + std::string(400000, '1'), 8},
        };
        for (const reading_way &way : reading_ways()) {
            for (const auto &c : cases) {
                if (c.text.size() <= way.longest) {
                    SCOPED_TRACE(std::string(way.name) + ", a token of " + std::to_string(length) +
                                 " bytes, then " + c.after);
                    expect_no_block_beyond_twice(way, c.text, c.value, length);
                }
            }
        }
    }
}

// The texts whose readings take heap blocks of every kind: copies of tokens longer than a piece,
// at its edges, at the text's end, before a space or a zero byte, or out of range; the nodes of
// deep stacks; the places of many pending operators.
std::vector<std::string> texts_that_take_heap() {
    std::vector<std::string> texts;
    for (const size_t length : {window_size, window_size + 1, 2 * window_size - 1, 2 * window_size,
                                2 * window_size + 1, 3 * window_size}) {
        const std::string token = std::string(length - 1, '0') + "7";
        texts.push_back("1 + " + token);
        texts.push_back("1 + " + token + " + 1");
        texts.push_back("1 + " + token + std::string(1, '\0') + "9 + 9");
        texts.push_back(token);
        texts.push_back("1 + " + std::string(length, '9'));
    }
    std::transform(heap_cases().begin(), heap_cases().end(), std::back_inserter(texts),
                   [](const heap_case &c) { return c.text; });
    std::transform(frame_cases().begin(), frame_cases().end(), std::back_inserter(texts),
                   [](const frame_case &c) { return c.text; });
    return texts;
}

// Each heap block placed right before an inaccessible page: a reading that wrote or read one byte
// beyond a block it asked for would fault in any build. Each in a child of its own, so that a
// fault names its text and its way.
TEST_F(Heap, NoByteBeyondTheBlocksItTakesIsTouched) {
    for (const reading_way &way : reading_ways()) {
        for (const std::string &text : texts_that_take_heap()) {
            if (text.size() > way.longest) {
                continue;
            }
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(text.size()) +
                         " bytes: " + testing::PrintToString(text.substr(0, 24)));
            const std::string expected = shown(call_by(way, text));
            const outcome run = run_in_child([&] {
                end_blocks_at_guard_pages(true);
                const seen_ending seen = call_by(way, text);
                end_blocks_at_guard_pages(false);
                printf("%s", shown(seen).c_str());
            });
            EXPECT_EQ(run.status, 0) << "the child ended so: " << run.err;
            EXPECT_EQ(run.out, expected);
        }
    }
}

// In a child: one call by `way` with every allocation from the k-th on failing, as a line: how it
// ended (the exhausted heap's ending, `own`, or another), how many blocks it kept, and whether the
// next call, on a working heap, ends as `own`.
void print_call_failing_from(const reading_way &way, const std::string &text, const std::string &own,
                             uint64_t k) {
    const int64_t blocks = live_blocks();
    fail_allocations_from(k);
    const seen_ending seen = call_by(way, text);
    allow_allocations();
    const int64_t kept = live_blocks() - blocks;
    const std::string ending = shown(seen);
    const char *how = ending == own                       ? "its ending"
                      : ending == shown(exhausted_heap()) ? "out of memory"
                                                          : nullptr;
    printf("%s, %lld blocks kept, then %s", how != nullptr ? how : ending.c_str(),
           static_cast<long long>(kept), shown(call_by(way, text)) == own ? "its ending" : "another");
}

// The run that fails from allocation k of `total`: the last fails none of them, and the first
// fails the first.
void expect_run_failing_from(const outcome &run, uint64_t k, uint64_t total) {
    const std::string exhausted = "out of memory, 0 blocks kept, then its ending";
    const std::string its_own = "its ending, 0 blocks kept, then its ending";
    EXPECT_EQ(run.status, 0) << "the child ended so: " << run.err;
    if (k == total + 1) {
        EXPECT_EQ(run.out, its_own);
    } else if (k == 1) {
        EXPECT_EQ(run.out, exhausted) << "a call can do nothing without its first allocation";
    } else {
        EXPECT_THAT(run.out, testing::AnyOf(exhausted, its_own));
    }
}

// Every k up to one past the call's allocations: the last run fails none of them, and the first
// fails the first; between them the call hands back either ending, keeps nothing and leaves the
// next call working. The end of the process is no ending for a call that promises never to end it.
void expect_every_run_failing(const reading_way &way, const heap_case &c) {
    const uint64_t calls = allocation_calls();
    const seen_ending expected = call_by(way, c.text);
    const uint64_t total = allocation_calls() - calls;
    ASSERT_EQ(expected.kind, static_cast<int>(c.error)) << shown(expected);
    ASSERT_EQ(expected.offset, c.offset) << shown(expected);
    const std::string own = shown(expected);
    for (uint64_t k = 1; k <= total + 1; k++) {
        SCOPED_TRACE("failing from allocation " + std::to_string(k) + " of " + std::to_string(total));
        expect_run_failing_from(run_in_child([&] { print_call_failing_from(way, c.text, own, k); }), k,
                                total);
    }
}

TEST_F(Heap, AnExhaustedHeapIsHandedBackWhereverItFails) {
    for (const reading_way &way : reading_ways()) {
        for (const heap_case &c : heap_cases()) {
            if (c.text.size() <= way.longest) {
                SCOPED_TRACE(std::string(way.name) + ", " + c.name);
                expect_every_run_failing(way, c);
            }
        }
    }
}

// Runs `body` in a child with 64 MiB of heap left, whatever ran before in this process.
outcome with_little_heap(const std::function<void()> &body) {
    return run_in_child([&] {
        limit_heap_to(size_t{64} << 20);
        body();
    });
}

// Under a limit on the address space: four million unclosed levels keep eight million elements
// pending, 128 MiB of nodes, and a token of 96 MiB is more than there is for a reading that copies
// it. The classic interface ends with its message, however far it got; every reading hands the
// exhausted heap back at offset 0, gives back what it took, and the next call works.
TEST_F(Heap, AnExhaustedAddressSpaceEndsTheClassicInterfaceAndIsHandedBack) {
    std::string unclosed = nested_sum(4000000, /*closed=*/false);
    for (const classic_way &way : classic_ways()) {
        SCOPED_TRACE(way.name);
        expect_ending(with_little_heap([&] { printf("%d", process_in_place_by(way, unclosed.data())); }),
                      "Out of memory \n", "", 1);
    }
    const std::string long_operand = std::string(size_t{96} << 20, '0') + "7";
    for (const reading_way &way : reading_ways()) {
        for (const std::string *text : {static_cast<const std::string *>(&unclosed), &long_operand}) {
            if (text->size() > way.longest) {
                continue;
            }
            const bool copies = text == &unclosed || way.copies_long_tokens;
            SCOPED_TRACE(std::string(way.name) +
                         (text == &unclosed ? ", unclosed levels" : ", a long operand"));
            const outcome run = with_little_heap([&] {
                printf("%s|%s", shown(call_by(way, *text)).c_str(),
                       shown(call_by(way, "2 * ( 3 + 4 )")).c_str());
            });
            seen_ending fourteen;
            fourteen.value = 14;
            seen_ending seven;
            seven.value = 7;
            expect_ending(run, shown(copies ? exhausted_heap() : seven) + "|" + shown(fourteen), "", 0);
        }
    }
}

// The stack module's own allocations end the process, on an exhausted heap, as the classic
// interface's errors do.
TEST_F(Heap, AnExhaustedHeapEndsTheStackModulesCalls) {
    const struct {
        const char *name;
        void (*body)();
    } cases[] = {
        {"create_stack, its handle",
         [] {
             use_up_heap();
             create_stack();
         }},
        {"push_stack, the first node of a new stack",
         [] {
             stack *const fresh = create_stack();
             use_up_heap();
             push_stack(fresh, stack_data{.num = 7});
             printf("pushed %d", top_stack(fresh).num);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_ending(with_little_heap(c.body), "Out of memory \n", "", 1);
    }
}

} // namespace
