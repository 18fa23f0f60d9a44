// The preconditions below are assertions in every build type: with NDEBUG they would become
// null-pointer reads. They spell NULL because the assertion report quotes them as written.
#undef NDEBUG
#include <cassert>
#include <cstddef>

#include "llstack.h"

stack *create_stack() {
    return new stack{nullptr};
}

int is_empty(stack *s) {
    return s->top == nullptr ? 1 : 0;
}

void push_stack(stack *s, stack_data data) {
    s->top = new stack_node{data, s->top};
}

stack_data top_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    return s->top->data;
}

stack_data pop_stack(stack *s) {
    assert(s->top != NULL); // NOLINT(modernize-use-nullptr)
    stack_node *node = s->top;
    stack_data data = node->data;
    s->top = node->next;
    delete node;
    return data;
}

void print_stack(stack *s, void (*print)(stack_data)) {
    for (stack_node *node = s->top; node != nullptr; node = node->next) {
        print(node->data);
    }
}
