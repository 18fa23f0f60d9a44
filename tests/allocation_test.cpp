// SPDX-License-Identifier: MIT
// evaluate_text on a heap that fails: every allocation of a call failing from the k-th on, for
// every k the call reaches. The heap that fails on demand (support/failing_alloc.h) is checked
// first, since every other test here trusts it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "evaluate.h"
#include "evaluations.h"
#include "evaluator.h"
#include "failing_alloc.h"
#include "heap.h"
#include "readings.h"
#include "sizes.h"
#include "support.h"

namespace {

// The replacements are compiled out exactly where a sanitizer's allocator serves the heap, which
// is where the tests below skip.
TEST(FailingAlloc, ReplacesTheAllocatorUnlessSanitized) {
    EXPECT_EQ(allocations_fail_on_demand(), !heap_is_sanitized());
}

// One way of allocating a block with one allocation call, and of giving it back.
struct allocator_case {
    const char *name;
    void *(*allocate)(); // null when the allocation failed
    void (*release)(void *);
    bool sets_errno; // the C functions set errno when they fail; new throws instead
};

// A string's characters, taken through std::allocator as the library's strings take theirs,
// under whichever std::string ABI this build has.
std::string characters;

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
void release_with_free(void *block) {
    free(block);
}

const allocator_case allocators[] = {
    {"malloc", [] { return malloc(24); }, release_with_free, true},
    {"calloc", [] { return calloc(3, 8); }, release_with_free, true},
    {"realloc of null", [] { return realloc(nullptr, 24); }, release_with_free, true},
    {"operator new",
     []() -> void * {
         try {
             return ::operator new(24);
         } catch (const std::bad_alloc &) {
             return nullptr;
         }
     },
     [](void *block) { ::operator delete(block); }, false},
    {"std::string",
     []() -> void * {
         try {
             characters.assign(100, 'x');
         } catch (const std::bad_alloc &) {
             return nullptr;
         }
         return characters.data();
     },
     [](void * /*block*/) { std::string().swap(characters); }, false},
};
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

// Where each block goes: a volatile, so that no optimizer may find a block unused and drop the
// allocation with its release.
void *volatile block_seen = nullptr;

// One allocation by `c`: one counted call, and one block until it is given back.
void expect_one_counted_block(const allocator_case &c) {
    const int64_t blocks = live_blocks();
    const uint64_t calls = allocation_calls();
    block_seen = c.allocate();
    void *const block = block_seen;
    EXPECT_EQ(allocation_calls() - calls, 1U);
    EXPECT_EQ(live_blocks() - blocks, 1);
    EXPECT_NE(block, nullptr);
    c.release(block);
    EXPECT_EQ(live_blocks(), blocks);
}

// Told to fail from the second call on: the first allocation by `c` succeeds, the second fails.
void expect_failure_from_the_second_call(const allocator_case &c) {
    const int64_t blocks = live_blocks();
    fail_allocations_from(2);
    block_seen = c.allocate();
    void *const first = block_seen;
    c.release(first);
    errno = 0;
    block_seen = c.allocate();
    void *const second = block_seen;
    const int error = errno;
    allow_allocations();
    c.release(second);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(live_blocks(), blocks);
    if (c.sets_errno) {
        EXPECT_EQ(error, ENOMEM);
    }
}

// The string case shows that libstdc++'s operator new goes through the replaced malloc.
TEST(FailingAlloc, CountsAndFailsEachWayOfAllocating) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const allocator_case &c : allocators) {
        SCOPED_TRACE(c.name);
        expect_one_counted_block(c);
        expect_failure_from_the_second_call(c);
    }
}

// A failing realloc of a block leaves the block as it was. Called through a pointer: the check
// reads the block after the call, which compilers take for a use after free.
void *(*volatile reallocate)(void *, size_t) = realloc; // NOLINT(cppcoreguidelines-no-malloc)

TEST(FailingAlloc, FailingReallocKeepsTheBlock) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    const int64_t blocks = live_blocks();
    block_seen = malloc(8); // NOLINT(cppcoreguidelines-no-malloc)
    auto *const block = static_cast<char *>(block_seen);
    if (block == nullptr) {
        FAIL() << "no heap for the block";
    }
    block[0] = 'k';
    fail_allocations_from(1);
    void *const grown = reallocate(block, 4096);
    allow_allocations();
    EXPECT_EQ(grown, nullptr);
    EXPECT_EQ(block[0], 'k');
    EXPECT_EQ(live_blocks(), blocks + 1);
    free(block); // NOLINT(cppcoreguidelines-no-malloc)
}

// A guarded block holds what was asked and no byte more.
TEST(FailingAlloc, GuardedBlocksEndAtAnInaccessiblePage) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    const struct {
        size_t size;
        size_t touched; // the byte written, then read back
        bool faults;
    } cases[] = {{5, 4, false}, {5, 5, true}, {4096, 4095, false}, {4096, 4096, true}, {4097, 4097, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, byte " + std::to_string(c.touched));
        const outcome run = run_in_child([&] {
            end_blocks_at_guard_pages(true);
            auto *const block = static_cast<char *>(malloc(c.size)); // NOLINT(cppcoreguidelines-no-malloc)
            end_blocks_at_guard_pages(false);
            static_cast<volatile char *>(block)[c.touched] = 'g';
            printf("%c", static_cast<volatile char *>(block)[c.touched]);
            free(block); // NOLINT(cppcoreguidelines-no-malloc)
        });
        EXPECT_EQ(run.status, c.faults ? 128 + SIGSEGV : 0);
        EXPECT_EQ(run.out, c.faults ? "" : "g");
    }
}

// The first two bytes of a guarded block of "abc" after it grows to 10,000 bytes, still guarded,
// then shrinks to 2, in the C library's heap.
std::string kept_through_growing() {
    end_blocks_at_guard_pages(true);
    auto *const block = static_cast<char *>(malloc(4)); // NOLINT(cppcoreguidelines-no-malloc)
    if (block == nullptr) {
        return "no heap";
    }
    memcpy(block, "abc", 4);
    auto *const grown = static_cast<char *>(reallocate(block, 10000));
    end_blocks_at_guard_pages(false);
    if (grown == nullptr) {
        free(block); // NOLINT(cppcoreguidelines-no-malloc)
        return "no heap";
    }
    grown[9999] = 'z';
    auto *const shrunk = static_cast<char *>(reallocate(grown, 2));
    if (shrunk == nullptr) {
        free(grown); // NOLINT(cppcoreguidelines-no-malloc)
        return "no heap";
    }
    std::string kept(shrunk, 2);
    free(shrunk); // NOLINT(cppcoreguidelines-no-malloc)
    return kept;
}

// A guarded block keeps its bytes when it grows or shrinks, to a guarded block or back to the C
// library's, and gives back all it took; the largest ask is what was asked.
TEST(FailingAlloc, GuardedBlocksKeepTheirBytesWhenTheyGrow) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    const int64_t blocks = live_blocks();
    forget_requests();
    EXPECT_EQ(kept_through_growing(), "ab");
    EXPECT_EQ(largest_request(), 10000U);
    EXPECT_EQ(live_blocks(), blocks);
}

struct heap_case { // NOLINT(clang-analyzer-optin.performance.Padding): a table laid out for reading
    const char *name;
    std::string text;
    eval_error error; // its ending on a working heap
    size_t offset;
};

using e = eval_error;

// Each error kind; a success, and one whose stacks take several blocks each; a token longer than
// the window, which takes a copy on the heap; and an error after the first piece.
const heap_case heap_cases[] = {
    {"a value", "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", e::none, 0},
    {"300 levels deep", repeat("1 + ( ", 300) + "1", e::none, 0},
    {"unknown operator", "1 x 2", e::unknown_operator, 2},
    {"the end marker reduced", "1 $ 2", e::unknown_operator, 2},
    {"bracket level", ") 1", e::bracket_out_of_range, 0},
    {"division by zero", "6 / 0 + 1", e::division_by_zero, 2},
    {"overflow", "2147483647 + 1 * 1", e::overflow, 11},
    {"operand out of range", "99999999999 + 1", e::operand_out_of_range, 0},
    {"missing operand", "1 - 2 *", e::missing_operand, 2},
    {"no operand at all", "( )", e::missing_operand, 3},
    {"a long token", "1 + " + std::string(5000, '0') + "7", e::none, 0},
    {"a long token out of range", "1 + " + std::string(5000, '9'), e::operand_out_of_range, 4},
    {"an error after the first piece", repeat("1 + ", 1100) + "6 / 0", e::division_by_zero, 4402},
    // More pending operators than a reading keeps places for in its frame.
    {"an error under 80 levels", "6 / " + repeat("( 0 + ", 80) + "0", e::division_by_zero, 2},
    {"an error under 300 levels", "6 / " + repeat("( 0 + ", 300) + "0", e::division_by_zero, 2},
};

// What the call hands back on an exhausted heap.
const evaluation exhausted_heap{0, e::out_of_memory, 0, "Out of memory"};

// One reading of `text` by `way` with every allocation from the k-th on failing, as a line: how it
// ended (the exhausted heap's ending, or `expected`, the text's own), how many blocks it kept, and
// whether the next reading, on a working heap, gives the text's ending.
std::string call_failing_from(const reading_way &way, const std::string &text, const evaluation &expected,
                              uint64_t k) {
    const int64_t blocks = live_blocks();
    char seen[160];
    const char *ending = seen;
    {
        fail_allocations_from(k);
        const evaluation result = way.read(text);
        allow_allocations();
        // Read before `result` is destroyed, and with no allocation, so that the count below is
        // the call's alone.
        snprintf(seen, sizeof seen, "another ending: kind %d, offset %zu, value %d, words \"%.60s\"",
                 static_cast<int>(result.error), result.offset, result.value, result.message.c_str());
        if (same_evaluation(result, exhausted_heap)) {
            ending = "out of memory";
        } else if (same_evaluation(result, expected)) {
            ending = "its ending";
        }
    }
    const int64_t kept = live_blocks() - blocks;
    const bool next = same_evaluation(way.read(text), expected);
    return std::string(ending) + ", " + std::to_string(kept) + " blocks kept, then " +
           (next ? "its ending" : "another");
}

// The run of `c` failing from allocation k of its `total` gives the exhausted heap's ending or the
// text's own, keeps nothing, and leaves the next call working; the end of the process is no
// ending for a call that promises never to end it.
void expect_run_failing_from(const reading_way &way, const heap_case &c, const evaluation &expected,
                             uint64_t k, uint64_t total) {
    SCOPED_TRACE("failing from allocation " + std::to_string(k) + " of " + std::to_string(total));
    const std::string exhausted = "out of memory, 0 blocks kept, then its ending";
    const std::string own = "its ending, 0 blocks kept, then its ending";
    const outcome run =
        run_in_child([&] { printf("%s", call_failing_from(way, c.text, expected, k).c_str()); });
    EXPECT_EQ(run.status, 0) << run.err;
    if (k == total + 1) { // nothing failed
        EXPECT_EQ(run.out, own);
    } else if (k == 1) { // the call can do nothing without its first allocation
        EXPECT_EQ(run.out, exhausted);
    } else {
        EXPECT_THAT(run.out, testing::AnyOf(exhausted, own));
    }
}

// For every k up to one past the reading's allocations: the last run fails none of them.
void expect_every_run_failing(const reading_way &way, const heap_case &c) {
    const uint64_t calls = allocation_calls();
    const evaluation expected = way.read(c.text);
    const uint64_t total = allocation_calls() - calls;
    ASSERT_EQ(expected.error, c.error) << expected.message;
    ASSERT_EQ(expected.offset, c.offset);
    for (uint64_t k = 1; k <= total + 1; k++) {
        expect_run_failing_from(way, c, expected, k, total);
    }
}

// By every way of reading each text.
TEST(EvaluateText, HandsBackOutOfMemoryWhereverTheHeapFails) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const reading_way &way : reading_ways()) {
        for (const heap_case &c : heap_cases) {
            if (way.heap_its_own && c.text.size() <= way.longest) {
                SCOPED_TRACE(std::string(way.name) + ", " + c.name);
                expect_every_run_failing(way, c);
            }
        }
    }
}

struct frame_case {
    const char *name;
    std::string text;
    int32_t value;
    bool takes_heap;
};

// Each stack's first 64 nodes are the call's own. A nested sum `depth` levels deep holds depth + 1
// operands at once and depth operators, then the end marker alone: up to 63 levels, no allocation, on
// the short path (512 bytes or fewer) and the general one alike; from 64 levels the operands take
// a block, which the call gives back, on either path.
const frame_case frame_cases[] = {
    {"a lone operand", "7", 7, false},
    {"30 levels", nested_sum(30), 31, false},
    {"31 levels", nested_sum(31), 32, false},
    {"62 levels", nested_sum(62), 63, false},
    {"63 levels", nested_sum(63), 64, false},
    {"63 levels, longer than a short text", nested_sum(63) + std::string(600, ' '), 64, false},
    {"a flat sum of many pieces", "0" + repeat(" + 1", 5000), 5000, false},
    {"64 levels", nested_sum(64), 65, true},
    {"64 levels, longer than a short text", nested_sum(64) + std::string(600, ' '), 65, true},
    {"1000 levels", nested_sum(1000), 1001, true},
    {"80 levels never closed, a short text", repeat("1 + ( ", 80) + "1", 81, true},
    // The longest token a piece holds, with the space after it, and one byte longer.
    {"a token as long as a piece holds", "1 + " + std::string(window_token - 1, '0') + "7 + 1", 9, false},
    {"a token as long as a piece holds, last", "1 + " + std::string(window_token - 1, '0') + "7", 8, false},
    {"a token one byte longer", "1 + " + std::string(window_token, '0') + "7 + 1", 9, true},
};

void expect_heap_as_the_frame_allows(const reading_way &way, const frame_case &c) {
    const int64_t blocks = live_blocks();
    const uint64_t calls = allocation_calls();
    const evaluation result = way.read(c.text);
    const uint64_t taken = allocation_calls() - calls;
    const int64_t kept = live_blocks() - blocks; // read before a failure's words take heap
    EXPECT_EQ(result.error, e::none) << result.message;
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(taken > 0, c.takes_heap) << taken << " allocations";
    EXPECT_EQ(kept, 0) << "blocks kept";
}

TEST(EvaluateText, TakesNoHeapWhileItsStacksFitTheFrame) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const reading_way &way : reading_ways()) {
        for (const frame_case &c : frame_cases) {
            if (c.text.size() <= way.longest) {
                SCOPED_TRACE(std::string(way.name) + ", " + c.name);
                expect_heap_as_the_frame_allows(way, c);
            }
        }
    }
}

// A token longer than a piece is copied to the heap, doubling, until the bytes copied hold its
// end: a space, or a zero byte, which ends the text. What follows it is read piece by piece as
// before, so the largest block that a reading asks for is under twice the token, however long the
// text goes on after it.
struct long_token_case {
    const char *after;
    std::string text;
    int32_t value;
};

void expect_heap_for_the_token(const reading_way &way, const long_token_case &c, size_t length) {
    SCOPED_TRACE(std::string(way.name) + ", a token of " + std::to_string(length) + " bytes, then " +
                 c.after);
    forget_requests();
    const evaluation result = way.read(c.text);
    EXPECT_EQ(result.error, e::none) << result.message;
    EXPECT_EQ(result.value, c.value);
    EXPECT_LE(largest_request(), 2 * (length + 1));
}

TEST(EvaluateText, ALongTokenTakesHeapForItselfNotForWhatFollows) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const size_t length : {window_size, window_size + 1, 3 * window_size}) {
        const std::string token = std::string(length - 1, '0') + "7";
        const long_token_case cases[] = {
            {"a long sum", "1 + " + token + repeat(" + 1", 100000), 100008},
            {"a zero byte and more bytes, none a space",
             "1 + " + token + std::string(1, '\0') + std::string(400000, '1'), 8},
        };
        for (const reading_way &way : reading_ways()) {
            for (const long_token_case &c : cases) {
                if (way.heap_its_own && c.text.size() <= way.longest) {
                    expect_heap_for_the_token(way, c, length);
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
    texts.push_back(nested_sum(64));
    texts.push_back(nested_sum(1000));
    texts.push_back("6 / " + repeat("( 0 + ", 80) + "0");
    texts.push_back("6 / " + repeat("( 0 + ", 300) + "0");
    return texts;
}

// Each heap block placed right before an inaccessible page: a reading that wrote or read one byte
// beyond a block it asked for would fault in any build. Each in a child of its own, so that a
// fault names its text.
TEST(EvaluateText, TouchesNoByteBeyondTheHeapBlocksItTakes) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const reading_way &way : reading_ways()) {
        for (const std::string &text : texts_that_take_heap()) {
            if (!way.heap_its_own || text.size() > way.longest) {
                continue;
            }
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(text.size()) +
                         " bytes: " + text.substr(0, 24));
            const std::string expected = describe_evaluation(way.read(text));
            const outcome run = run_in_child([&] {
                end_blocks_at_guard_pages(true);
                const evaluation result = way.read(text);
                end_blocks_at_guard_pages(false);
                printf("%s", describe_evaluation(result).c_str());
            });
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, expected);
        }
    }
}

// A failing call whose stacks fit the frame takes the heap for its words alone: once, when they
// are longer than a string holds in place, else not at all; by every way of reading the text.
TEST(EvaluateText, AFailingCallTakesTheHeapForItsWordsAlone) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    const std::string words_in_place(std::string().capacity(), 'x');
    const std::string failing[] = {
        "1 / 0", "1 +", "1 + 99999999999",       "2 * ( 3 - 2147483647 ) - 2147483647",     "1 $ 2", ") 1",
        "1 ^ 2", "( )", nested_sum(60) + " / 0", repeat("1 + ", 600) + "2 - 5 / ( 3 - 3 )",
    };
    for (const reading_way &way : reading_ways()) {
        for (const std::string &text : failing) {
            if (!way.heap_its_own || text.size() > way.longest) {
                continue;
            }
            SCOPED_TRACE(std::string(way.name) + ", " + text.substr(0, 40));
            const uint64_t calls = allocation_calls();
            const evaluation result = way.read(text);
            const uint64_t taken = allocation_calls() - calls;
            EXPECT_NE(result.error, e::none);
            EXPECT_EQ(taken, result.message.size() > words_in_place.size() ? 1U : 0U) << result.message;
        }
    }
}

// The C interface's ending of `text`, its words written to a buffer of the stack, as a line; the
// allocations that the call made, alone, in `*taken`.
std::string c_ending(const std::string &text, uint64_t *taken = nullptr) {
    char words[160];
    evaluator_ending ending{};
    const uint64_t calls = allocation_calls();
    const int kind = evaluator_evaluate(text.data(), text.size(), &ending, words, sizeof words);
    if (taken != nullptr) {
        *taken = allocation_calls() - calls;
    }
    char line[256];
    snprintf(line, sizeof line, "kind %d, value %d, offset %zu, \"%s\" of %zu", kind, ending.value,
             ending.offset, words, ending.words_length);
    return line;
}

// The C interface takes no heap for its words, and none at all while the stacks fit the frame.
TEST(CInterface, TakesNoHeapForItsWords) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const std::string &text :
         {std::string("1 / 0"), std::string("1 + 99999999999"), std::string(") 1"), std::string("1 ^ 2"),
          nested_sum(60) + " / 0", repeat("1 + ", 600) + "2 / 0", std::string("2 * ( 3 + 4 )"),
          repeat("1 + ", 600) + "2"}) {
        SCOPED_TRACE(text.substr(0, 40));
        uint64_t taken = 0;
        const std::string ending = c_ending(text, &taken);
        EXPECT_EQ(taken, 0U) << ending;
    }
}

// In a child: the C interface's ending of `text` with every allocation from the k-th on failing,
// the blocks it kept, and whether the next call ends as `own`, the text's own ending.
void print_c_failing_from(const std::string &text, uint64_t k, const std::string &own) {
    char ending[256];
    const int64_t blocks = live_blocks();
    fail_allocations_from(k);
    char words[160];
    evaluator_ending e{};
    const int kind = evaluator_evaluate(text.data(), text.size(), &e, words, sizeof words);
    allow_allocations();
    snprintf(ending, sizeof ending, "kind %d, value %d, offset %zu, \"%s\" of %zu", kind, e.value, e.offset,
             words, e.words_length);
    const int64_t kept = live_blocks() - blocks;
    const bool same_next = c_ending(text) == own;
    printf("%s|%lld|%s", ending, static_cast<long long>(kept), same_next ? "the same next" : "another next");
}

// A run of print_c_failing_from: the exhausted heap's ending or the text's own, `own`, which it
// must be when nothing failed; no block kept; the next call as before.
void expect_c_run(const outcome &run, const std::string &own, bool nothing_failed) {
    const std::string exhausted = "kind 7, value 0, offset 0, \"Out of memory\" of 13";
    EXPECT_EQ(run.status, 0) << run.err;
    if (nothing_failed) {
        EXPECT_EQ(run.out, own + "|0|the same next");
    } else {
        EXPECT_THAT(run.out, testing::AnyOf(exhausted + "|0|the same next", own + "|0|the same next"));
    }
}

// Failing from every allocation the call makes on: the ending of an exhausted heap or the text's
// own, no block kept, and the next call as before.
TEST(CInterface, HandsBackOutOfMemoryWhereverTheHeapFails) {
    if (heap_is_sanitized()) {
        GTEST_SKIP() << "a sanitizer's allocator serves the heap";
    }
    for (const heap_case &c : heap_cases) {
        SCOPED_TRACE(c.name);
        uint64_t total = 0;
        const std::string own = c_ending(c.text, &total);
        for (uint64_t k = 1; k <= total + 1; k++) {
            SCOPED_TRACE("failing from allocation " + std::to_string(k) + " of " + std::to_string(total));
            expect_c_run(run_in_child([&] { print_c_failing_from(c.text, k, own); }), own, k == total + 1);
        }
    }
}

} // namespace
