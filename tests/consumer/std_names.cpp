// SPDX-License-Identifier: MIT
// A program as many are written: the standard library's names brought in whole, and a stack of the
// program's own. <evaluate/evaluate_text.h> declares the call and its types alone, so none of them
// meets a name of the standard library's. It prints the sum of two values, 23.
#include <cstdio>
#include <stack>

#include <evaluate/evaluate_text.h>

using namespace std;

int main() {
    stack<int> values;
    for (const char *text : {"2 * ( 3 + 4 )", "( 1 + 2 ) * 3"}) {
        values.push(evaluate_text(text).value);
    }
    int sum = 0;
    for (; !values.empty(); values.pop()) {
        sum += values.top();
    }
    printf("%d\n", sum);
}
