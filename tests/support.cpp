// SPDX-License-Identifier: MIT
#include "support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "evaluate.h"

int32_t process_text(const std::string &text) {
    reset_state();
    // The evaluator reads a writable, zero-terminated array, so the bytes are copied and the
    // terminator added; the caller's string stays as it was.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return process(buffer.data());
}

outcome process_in_child(const std::string &text) {
    // The lambda runs in the child, so a text that ends the process ends only that child; a value
    // comes back as decimal text in the outcome's `out`.
    return run_in_child([&] { printf("%d", process_text(text)); });
}

std::string_view against_a_guard_page(std::string_view text, bool guard_after) {
    static void *mapping = nullptr;
    static size_t mapped = 0;
    // Both guard sides share this one mapping, so a view from an earlier call dangles from here
    // on, whichever side it used.
    if (mapping != nullptr) {
        munmap(mapping, mapped);
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up and adds one page, so an empty text still has an accessible one: with 4096-byte
    // pages, 5000 bytes give 2 + 1 = 3, and the guard makes 4.
    const size_t pages = (text.size() + page - 1) / page + 1;
    mapped = (pages + 1) * page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        abort();
    }
    char *const base = static_cast<char *>(mapping);
    char *start = nullptr;
    if (guard_after) {
        mprotect(base + pages * page, page, PROT_NONE);
        // The text's end, not its start, meets the guard: 5000 bytes start at 12288 - 5000 = 7288.
        start = base + pages * page - text.size();
    } else {
        mprotect(base, page, PROT_NONE);
        start = base + page;
    }
    memcpy(start, text.data(), text.size());
    return {start, text.size()};
}

std::string_view read_only_copy(std::string_view text) {
    static void *mapping = nullptr;
    static size_t mapped = 0;
    if (mapping != nullptr) {
        munmap(mapping, mapped);
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Never zero, a length that mmap refuses: an empty text still takes one page.
    mapped = (text.size() / page + 1) * page;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        abort();
    }
    memcpy(mapping, text.data(), text.size());
    // Only after the copy, which itself has to write to these pages.
    mprotect(mapping, mapped, PROT_READ);
    return {static_cast<const char *>(mapping), text.size()};
}
