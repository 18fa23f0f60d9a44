#include <cstdio>

#include <evaluate/evaluate.h>

int main() {
    char text[] = "2 * ( 3 + 4 )"; // tokens separated by spaces, brackets included
    numstack = create_stack();
    opstack = create_stack();
    int32_t value = process(text); // splits `text` in place
    printf("%d\n", value);         // 14
}
