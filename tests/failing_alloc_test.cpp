// SPDX-License-Identifier: MIT
// The heap that fails on demand (support/failing_alloc.h), on which the tests of heap_test.cpp
// stand: it counts and fails every way of allocating, keeps a block through a failing realloc, and
// places blocks against inaccessible pages.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "failing_alloc.h"
#include "heap.h"

namespace {

// The replacements are compiled out exactly where a sanitizer's allocator serves the heap, which
// is where the tests below skip.
TEST(FailingAllocBuild, ReplacesTheAllocatorUnlessSanitized) {
    EXPECT_EQ(allocations_fail_on_demand(), !heap_is_sanitized());
}

// The tests of the replacements, which a sanitizer's build does not have.
class FailingAlloc : public testing::Test {
  protected:
    void SetUp() override {
        if (heap_is_sanitized()) {
            GTEST_SKIP() << "a sanitizer's allocator serves the heap";
        }
    }
};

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
TEST_F(FailingAlloc, CountsAndFailsEachWayOfAllocating) {
    for (const allocator_case &c : allocators) {
        SCOPED_TRACE(c.name);
        expect_one_counted_block(c);
        expect_failure_from_the_second_call(c);
    }
}

// A failing realloc of a block leaves the block as it was. Called through a pointer: the check
// reads the block after the call, which compilers take for a use after free.
void *(*volatile reallocate)(void *, size_t) = realloc; // NOLINT(cppcoreguidelines-no-malloc)

TEST_F(FailingAlloc, FailingReallocKeepsTheBlock) {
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
TEST_F(FailingAlloc, GuardedBlocksEndAtAnInaccessiblePage) {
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
TEST_F(FailingAlloc, GuardedBlocksKeepTheirBytesWhenTheyGrow) {
    const int64_t blocks = live_blocks();
    forget_requests();
    EXPECT_EQ(kept_through_growing(), "ab");
    EXPECT_EQ(largest_request(), 10000U);
    EXPECT_EQ(live_blocks(), blocks);
}

} // namespace
