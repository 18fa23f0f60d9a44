// SPDX-License-Identifier: MIT
// sizes: the library call's own storage, each size with what it promises. They are stated here
// once; evaluate_text.h tells callers the promises, and a test holds the header to these figures.
// Internal to the library.
#ifndef SIZES_H
#define SIZES_H

#include <cstddef>

#include "llstack.h"

// Each stack's first nodes are in the call's frame: a call whose two stacks never hold more than
// this many elements each takes no heap for them. A reading that keeps the places of the pending
// operators keeps as many in its frame.
inline constexpr size_t frame_nodes = 64;

// The fast form reads a long text through a window: a piece of it copied to the frame and ended by
// a zero byte, so that its loop finds the end of a piece as it finds the end of the classic
// interface's text. A piece ends after a space, so a token never spans two; a token of up to
// `window_token` bytes fits one piece with the space after it, and only a longer one is copied to
// the heap. (The plain form reads the text where it lies, and copies no token.) The fuzz build
// makes it small, so that short inputs are read in many pieces.
#ifndef EVALUATE_WINDOW_TOKEN
#define EVALUATE_WINDOW_TOKEN 2048 // NOLINT(cppcoreguidelines-macro-usage): a build may set it
#endif
inline constexpr size_t window_token = EVALUATE_WINDOW_TOKEN;
inline constexpr size_t window_size = window_token + 1;  // bytes copied at a time
inline constexpr size_t window_buffer = window_size + 1; // and the zero byte that ends a piece
static_assert(window_token >= 1, "a piece holds at least one token");
static_assert(window_size > window_token && window_buffer > window_size,
              "a piece's bytes hold a token and its space, and the buffer those and a zero byte");

// The fast form reads a text of up to this many bytes whole, its copy in the frame.
inline constexpr size_t short_text = 512;
inline constexpr size_t short_buffer = short_text + 1; // the copy and its zero byte
static_assert(short_buffer > short_text, "a short text's copy holds it and a zero byte");

// The stack that a call runs on. Its deepest path holds the frame nodes of both stacks, the places
// of the pending operators and, in the fast form, either the window or the short reading's copy;
// that leaves at least `left_to_others` of it for the caller's frames, the C library and what a
// compiler adds.
inline constexpr size_t call_stack = 8192;
inline constexpr size_t left_to_others = 2048;
inline constexpr size_t frames_deepest = 2 * frame_nodes * sizeof(stack_node) + frame_nodes * sizeof(size_t) +
                                         (window_buffer > short_buffer ? window_buffer : short_buffer);
static_assert(frames_deepest + left_to_others <= call_stack,
              "a call's own frames must leave left_to_others of its stack to its caller and the C library");

#endif
