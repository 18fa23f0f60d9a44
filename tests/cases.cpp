// SPDX-License-Identifier: MIT
#include "cases.h"

#include <algorithm>
#include <iterator>

#include "sizes.h"
#include "support.h"

namespace {

using e = eval_error;

// `text` inside `depth` pairs of brackets.
std::string bracketed(const std::string &text, size_t depth) {
    // Each bracket carries a space on its inner side, so it stays a token of its own: depth 2
    // around "7" gives "( ( 7 ) )". Without the space the bracket would be glued to its neighbour,
    // and the text would be read by other rules. Every level adds four bytes, and depth 0 returns
    // the text unchanged.
    return repeat("( ", depth) + text + repeat(" )", depth);
}

// Operators that the table does not know, as a text's tokens.
std::string unknown(size_t n = 0) {
    // The symbol comes back bare, so a caller writes the spaces on both sides of it; without them
    // it would become part of the token beside it. Different values of `n` ask for different
    // symbols, which a text holding two of them relies on.
    return {unknown_symbol(n)};
}

// The fields are given by position: the text, its value, the reason for the row, a flag that is
// false where the recursive descent reads the text otherwise, then the token that strict rules
// refuse and the offset of that refusal. A row that names a refused token therefore has to spell
// out the flag before it. A row that leaves the token out expects the same value under strict
// rules.
std::vector<value_case> make_value_cases() {
    // The refusal's offset is that of the first byte that does not belong, not of the token:
    // "12abc" is refused at 2, and the "1+" after 200 times four bytes at 801, not 800. A lone
    // sign is refused at the sign itself, as in "4 - +" at 4. Texts with a zero byte pass their
    // length, because a plain literal would be cut at that byte. The length is counted by hand: "1
    // + 2", the zero byte and " * 9" make 5 + 1 + 4 = 10, so a change to such a text must change
    // its number too.
    return {
        {"1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", 14, "the program's own expression"},
        // One priority: left to right.
        {"7 - 2 - 1", 4, "- associates to the left"},
        {"16 / 4 / 2", 2, "/ associates to the left"},
        {"10 - 4 + 3", 9, "+ and - share a priority"},
        {"2 * 3 / 4", 1, "* and / share a priority"},
        {"8 / 4 * 2", 4, "/ and * share a priority, the other way round"},
        // Two priorities.
        {"2 + 3 * 4", 14, "* binds tighter than +"},
        {"2 * 3 + 4", 10, "* binds tighter than +, on the left"},
        {"10 - 6 / 2", 7, "/ binds tighter than -"},
        {"100 - 10 * 3 / 4", 93, "a product chain inside a difference"},
        // Brackets.
        {"( 1 + 2 ) * ( 3 + 4 )", 21, "brackets beat priority"},
        {"10 - ( 4 - 3 )", 9, "a bracketed right operand of equal priority"},
        {"2 * ( 3 + ( 4 - 1 ) * 2 )", 18, "nested brackets"},
        {"2 * ( 3 + 4 ) * 5", 70, "a bracket in the middle of a chain"},
        {"( ( 1 + 2 ) * ( 3 + 4 ) ) * 2", 42, "brackets around brackets"},
        {"( ( ( 7 ) ) )", 7, "brackets around a lone operand"},
        {bracketed("2 + 3 * 4", 100), 14, "priorities hold inside 100 levels"},
        // Signs and quotients.
        {"7 / 2", 3, "the quotient is truncated"},
        {"-7 / 2", -3, "truncated toward zero, negative left operand"},
        {"7 / -2", -3, "truncated toward zero, negative right operand"},
        {"-7 / -2", 3, "truncated toward zero, both negative"},
        {"-7 - -3", -4, "operand tokens that begin with - are negative"},
        {"+5 * 2", 10, "an operand may carry a +"},
        {"+12 - +7", 5, "a + before several digits, and before one at the end"},
        {"8", 8, "a lone operand"},
        {"007 + 1", 8, "leading zeros"},
        {"0000000000002147483647", INT32_MAX, "leading zeros beyond 32 bits of digits"},
        // The 32-bit edges.
        {"2147483647", INT32_MAX, "the largest operand"},
        {"-2147483648", INT32_MIN, "the smallest operand"},
        {"+2147483647", INT32_MAX, "the largest operand, with a +"},
        {"-0000000000002147483648", INT32_MIN, "the smallest operand, after leading zeros beyond 32 bits"},
        {"\t2147483647 + \t-2147483648", -1, "both edges after a blank", true, "\t2147483647", 0},
        {"\n\t+2147483647 + \r\v-2147483648", -1, "both edges after several blanks and a sign", true,
         "\n\t+2147483647", 0},
        {"2147483646 + 1", INT32_MAX, "a sum that just fits"},
        {"-2147483647 - 1", INT32_MIN, "a difference that just fits"},
        {"-65536 * 32768", INT32_MIN, "a product that just fits"},
        {"-2147483648 / 1", INT32_MIN, "the smallest value divided by one"},
        {"-2147483648 / 2", -1073741824, "the smallest value halved"},
        // Spaces, and operands and operators as the rules read them.
        {"  1   +  2  ", 3, "leading, repeated and trailing spaces"},
        {std::string(4095, ' ') + "7", 7, "four thousand spaces before the one token"},
        {"12abc + 3", 15, "an operand is read up to its first non-digit", true, "12abc", 2},
        {"\t5 + \n\v\f\r1", 6, "white space other than the space is skipped before an operand", true, "\t5",
         0},
        {"\t( + 1", 1, "a token that begins with white space is never a bracket", true, "\t(", 0},
        {"\t12 - \t\t34", -22, "one blank or several before several digits", true, "\t12", 0},
        {"\t + 5 - \t\t", 5, "blanks without digits read as 0", true, "\t", 0},
        {"\t-7 * \t+3", -21, "a sign after a blank", true, "\t-7", 0},
        {"\t-12 - \t+30", -42, "a sign after a blank, before several digits", true, "\t-12", 0},
        {"\t\t-7 - \r\n+3", -10, "a sign after several blanks", true, "\t\t-7", 0},
        {"\t\t-12 + \t\v+30", 18, "a sign after several blanks, before several digits", true, "\t\t-12", 0},
        {"\t+ - \t- + 5 - \t\t+ - \t\t-", 5, "a sign after blanks, with no digit, reads as 0", true, "\t+",
         0},
        {"+\t5 + -\t7 + 9", 9, "a blank after the sign is no digit: the operand reads as 0", true, "+\t5", 1},
        {"- + 3", 3, "a sign without digits reads as 0", true, "-", 0},
        {"4 - +", 4, "a sign alone at the end of the text reads as 0", true, "+", 4},
        {"$ + / - * + 4", 4, "an operator's character where an operand is due reads as 0", true, "$", 0},
        {"\016"
         "5 + 1",
         1, "a byte just past the white space is none: the operand reads as 0", true,
         "\016"
         "5",
         0},
        {"\b5 + 1", 1, "a byte just below the white space is none too", true, "\b5", 0},
        {"5: + 1", 6, "the character after 9 is no digit", true, "5:", 1},
        {"5/ * 2$", 10, "the character before 0 is no digit, nor is the end marker", true, "5/", 1},
        {":+5 * 1", 0, "a character just above the digits is no digit, so the operand reads as 0", true,
         ":+5", 0},
        {"1 +x 2", 3, "an operator is read by its first character", true, "+x", 3},
        {"+1$ + +23( - +/", 24, "after a +, the digits up to the first other byte, or none", true, "+1$", 2},
        {"-1* - -23+ - -$", 22, "after a -, the digits up to the first other byte, or none", true, "-1*", 2},
        {"\t1+ + \t12x - \t\t1/", 12, "after blanks, the digits up to the first other byte", true, "\t1+", 0},
        {"\t+1\t + \t-23( - \t\t+456$ - \t\t-7*", -471,
         "after blanks and a sign, the digits up to the first other byte", true, "\t+1\t", 0},
        {"\t+12/ - \t-1x + \t\t+1+ - \t\t-23x", 37, "the same, one digit and several", true, "\t+12/", 0},
        {"\t+x + \t-* + \t\t+/ + \t\t-( + \t\t$ + 9", 9,
         "after blanks, and a sign or none, no digit before the first other byte: 0", true, "\t+x", 0},
        {"((( 1 + 2 ) * 3", 9, "a bracket token counts once, whatever follows its first character", true,
         "(((", 1},
        // What others read otherwise, that these rules read by a part of a token; strictly refused.
        {"1+2", 1, "tokens are separated by spaces alone: 1+2 is one operand", true, "1+2", 1},
        {"2*(3+4)", 2, "one operand, read up to its first non-digit", true, "2*(3+4)", 1},
        {"1\t+\t2", 1, "a tab separates no tokens", true, "1\t+\t2", 1},
        {"1.5 + 2", 3, "no fractions: 1.5 reads as 1", true, "1.5", 1},
        {"1,000 + 1", 2, "no digit groups: 1,000 reads as 1", true, "1,000", 1},
        {"--5", 0, "one sign at most: the second - is no digit", true, "--5", 1},
        {"x", 0, "an operand with no digit reads as 0", true, "x", 0},
        {repeat("1 + ", 200) + "1+", 201,
         "a token refused after a text longer than a short one, an operator due before it", true, "1+", 801},
        // Brackets are counted, not matched, and a zero byte ends the text: the recursive descent
        // reads these otherwise.
        {"( 1 + 2) * 3", 7, "a bracket glued to an operand is lost", false, "2)", 7},
        {"( ( 1 + 2 ) * 3", 9, "an unclosed ( still evaluates: the end marker flushes every level", false},
        {"1 * 2 ( + 4", 6, "a ( where an operator is due raises the level all the same", false},
        {std::string("1 + 2\0 * 9", 10), 3, "a zero byte ends the text", false},
        {std::string("-1 + 12\0 * 9", 12), 11, "a zero byte ends several digits", false},
        {std::string("7 - \t-1\0 * 9", 12), 8, "a zero byte ends an operand after blanks and a sign", false,
         "\t-1", 4},
        {std::string("4 - -\0 9", 8), 4, "a zero byte ends a sign alone: it reads as 0", false, "-", 4},
        {"6 / " + repeat("( 0 + ", 100) + "1", 6, "a hundred levels never closed", false},
    };
}

// The fields go by position here as well: text, error, offset, exact words, the reason, a name
// given for missing operands alone, a flag, and at the end the token refused strictly with its
// offset. The two offsets are independent: "99999999999x" fails at 0 as an operand out of range,
// where the token begins, but is refused strictly at 11, where the x stands.
std::vector<error_case> make_error_cases() {
    // The offsets in the rows count this symbol as one byte: in "1 ", the symbol, " 2 ", the
    // second symbol comes at 2 + 1 + 3 = 6. A longer symbol would shift each later offset in its
    // row.
    const std::string u0 = unknown(0);
    // It has to differ from the first symbol, since the row that holds both checks by its words
    // that the incoming operator is the one named, not the one pending.
    const std::string u1 = unknown(1);
    // The divisor is a flat sum of a hundred zeros inside a single pair of brackets: 99 times "0 +
    // ", then "0". Its length comes from the number of terms, not from nesting, unlike the row
    // before it, which opens a level for each term. The failure must still name the / at offset 2,
    // however far back it lies when the divisor is known.
    const std::string deep_zero = "6 / " + bracketed(repeat("0 + ", 99) + "0", 1);
    // The words quote the values as worked out when the operator is reduced, not the tokens of the
    // text. In "-2147483647 - 1 - 1" the first difference just fits, so the words give -2147483648
    // as the left operand, and the offset is 16, the second minus. In "2 * 3 / ( 3 - 3 )" they say
    // 6 / 0 for the same reason. The row of 80 levels calls bracketed with depth 0, which adds
    // nothing: its brackets come from the two repeats, and 6, the 80 zeros and the last 0 make 82
    // operands pending under 81 operators.
    return {
        // Arithmetic: the operator whose reduction fails.
        {"1 / 0", e::division_by_zero, 2, "Division by zero: 1 / 0", "a zero divisor", nullptr, true},
        {"0 / 0", e::division_by_zero, 2, "Division by zero: 0 / 0", "zero by zero", nullptr, true},
        {"6 / 0 + 1", e::division_by_zero, 2, "Division by zero: 6 / 0", "reduced by a later operator",
         nullptr, true},
        {"5 / ( 3 - 3 )", e::division_by_zero, 2, "Division by zero: 5 / 0", "a divisor worked out to 0",
         nullptr, true},
        {"2 * 3 / ( 3 - 3 )", e::division_by_zero, 6, "Division by zero: 6 / 0", "a worked-out dividend",
         nullptr, true},
        {"6 / " + bracketed(repeat("( 0 + ", 80) + "0" + repeat(" )", 80), 0), e::division_by_zero, 2,
         "Division by zero: 6 / 0", "under more pending operators than a frame keeps places for", nullptr,
         true},
        {deep_zero, e::division_by_zero, 2, "Division by zero: 6 / 0", "a long sum for a divisor", nullptr,
         true},
        {"2147483647 + 1", e::overflow, 11, "Overflow: 2147483647 + 1", "a sum past the largest", nullptr,
         true},
        {"-2147483648 - 1", e::overflow, 12, "Overflow: -2147483648 - 1", "a difference past the smallest",
         nullptr, true},
        {"-2147483647 - 1 - 1", e::overflow, 16, "Overflow: -2147483648 - 1", "an intermediate result",
         nullptr, true},
        {"65536 * 32768", e::overflow, 6, "Overflow: 65536 * 32768", "a product", nullptr, true},
        {"-2147483648 * -1", e::overflow, 12, "Overflow: -2147483648 * -1", "the smallest negated", nullptr,
         true},
        {"-2147483648 / -1", e::overflow, 12, "Overflow: -2147483648 / -1", "the one quotient past 32 bits",
         nullptr, true},
        {"2147483647 + 1 * 1", e::overflow, 11, "Overflow: 2147483647 + 1", "reduced by the end marker",
         nullptr, true},
        {"3 * ( -2147483648 / -1 )", e::overflow, 18, "Overflow: -2147483648 / -1", "inside brackets",
         nullptr, true},
        {"( 46341 * 46341 ) - 1", e::overflow, 8, "Overflow: 46341 * 46341", "a square", nullptr, true},
        // Operands out of range: the whole token is quoted.
        {"2147483648", e::operand_out_of_range, 0, "Operand out of range: 2147483648", "one past the largest",
         nullptr, true},
        {"-2147483649 + 1", e::operand_out_of_range, 0, "Operand out of range: -2147483649",
         "one past the smallest", nullptr, true},
        {"+2147483648", e::operand_out_of_range, 0, "Operand out of range: +2147483648",
         "one past the largest, with a +", nullptr, true},
        {"\t\t2147483648 * 0", e::operand_out_of_range, 0, "Operand out of range: \t\t2147483648",
         "one past the largest, after several blanks", nullptr, true, "\t\t2147483648", 0},
        {"\v+2147483648", e::operand_out_of_range, 0, "Operand out of range: \v+2147483648",
         "one past the largest, after a blank and a +", nullptr, true, "\v+2147483648", 0},
        {"1 - \t-2147483649", e::operand_out_of_range, 4, "Operand out of range: \t-2147483649",
         "one past the smallest, after a blank", nullptr, true, "\t-2147483649", 4},
        {"99999999999 + 1", e::operand_out_of_range, 0, "Operand out of range: 99999999999", "eleven digits",
         nullptr, true},
        {"1 + 99999999999999999999999abc", e::operand_out_of_range, 4,
         "Operand out of range: 99999999999999999999999abc", "the bytes after the digits too", nullptr, true,
         "99999999999999999999999abc", 27},
        {"1 + \t\t99999999999x", e::operand_out_of_range, 4, "Operand out of range: \t\t99999999999x",
         "the blanks before the digits too", nullptr, true, "\t\t99999999999x", 4},
        // Operators without a priority: the incoming one, or the one on top.
        {"1 " + u0 + " 2", e::unknown_operator, 2, "You should never have come here, " + u0,
         "no operator, found when the end arrives", nullptr, false},
        {"1 + 2 " + u0 + " 3", e::unknown_operator, 6, "You should never have come here, " + u0,
         "no operator, with an operator pending", nullptr, false},
        {"1 " + u0 + " 2 " + u1 + " 3", e::unknown_operator, 6, "You should never have come here, " + u1,
         "neither has a priority: the incoming one is named", nullptr, false},
        {"2 * (3 + 4)", e::unknown_operator, 9, "You should never have come here, 4",
         "(3 is a bracket, + an operand and 4) an operator", nullptr, true, "(3", 5},
        {"1\t+ 2", e::unknown_operator, 4, "You should never have come here, 2", "1\\t+ is one operand",
         nullptr, true, "1\t+", 1},
        {"1 2 3 4", e::unknown_operator, 6, "You should never have come here, 4",
         "2 waits with no priority; 4 finds it pending", nullptr, false},
        {"1 $ 2", e::unknown_operator, 2, "Sir, you have a bug, $", "the end marker has no operation",
         nullptr, false},
        // Strictly, a token that is not whole is refused where it is read: before what it would do.
        {"6 / 0 +x 1", e::division_by_zero, 2, "Division by zero: 6 / 0", "+x reduces 6 / 0", nullptr, true,
         "+x", 7},
        {"1 " + u0 + " 2+3", e::unknown_operator, 2, "You should never have come here, " + u0,
         "the end finds the unknown operator pending", nullptr, true, "2+3", 5},
        {"1 2x", e::unknown_operator, 2, "You should never have come here, 2", "2x is an operator, 2",
         nullptr, true, "2x", 3},
        {"99999999999x", e::operand_out_of_range, 0, "Operand out of range: 99999999999x",
         "refused before its digits are read", nullptr, true, "99999999999x", 11},
        {"1 + 2 ) 3x", e::bracket_out_of_range, 6, "Bracket level out of range: )",
         "an ending that comes first stands", nullptr, true},
        // Brackets out of range: the level stays at 0 or above.
        {") 1", e::bracket_out_of_range, 0, "Bracket level out of range: )", "a ) with none open", nullptr,
         false},
        {"1 + 2 ) * 3", e::bracket_out_of_range, 6, "Bracket level out of range: )", "one ) too many",
         nullptr, true},
        {"( 1 ) ) + 2", e::bracket_out_of_range, 6, "Bracket level out of range: )", "closed twice", nullptr,
         true},
        {") 1 / 0", e::bracket_out_of_range, 0, "Bracket level out of range: )", "before a zero divisor",
         nullptr, false},
        {") 2147483647 + 1", e::bracket_out_of_range, 0, "Bracket level out of range: )",
         "before an overflow", nullptr, false},
        {") 1 +", e::bracket_out_of_range, 0, "Bracket level out of range: )", "before a missing operand",
         nullptr, false},
        {"2 $ )", e::bracket_out_of_range, 4, "Bracket level out of range: )", "before the $ is reduced",
         nullptr, false},
        // Missing operands: the operator that lacks one, or, with no operand at all, the text's end.
        {"1 +", e::missing_operand, 2, "Missing operand", "an operator at the end", "pop_stack", true},
        {"1 + 2 *", e::missing_operand, 2, "Missing operand", "2 * is reduced, then + lacks one", "pop_stack",
         true},
        {"1 - 2 *", e::missing_operand, 2, "Missing operand", "the same with -", "pop_stack", true},
        {"1 $", e::missing_operand, 2, "Missing operand", "the $ reduced, short of an operand", "pop_stack",
         false},
        {"", e::missing_operand, 0, "Missing operand", "no text", "top_stack", true},
        {"    ", e::missing_operand, 4, "Missing operand", "spaces alone", "top_stack", true},
        {"( )", e::missing_operand, 3, "Missing operand", "brackets alone", "top_stack", true},
        {std::string("  \0 1", 5), e::missing_operand, 2, "Missing operand", "a zero byte before the operand",
         "top_stack", false},
    };
}

// These rows give a name, a text, the error and its offset, but neither a value nor words, so an
// ending with no error is written as none at 0. Between them they reach each kind of error in the
// table above except a malformed token, and add long tokens, long texts and deep nesting.
std::vector<heap_case> make_heap_cases() {
    // One symbol is enough here, as no row sets two unknown operators against each other.
    const std::string u0 = unknown(0);
    // The offset after the first piece is worked out from the repeat: 1100 times the four bytes of
    // "1 + " is 4400, and the / stands two bytes further, at 4402. A change to the count must
    // change the offset with it. The long token out of range is reported at 4, where its first
    // digit stands, whatever its length. The 300 levels left open end without an error, because
    // the end marker flushes them.
    return {
        {"a value", "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 )", e::none, 0},
        {"300 levels deep", nested_sum(300, false), e::none, 0},
        {"unknown operator", "1 " + u0 + " 2", e::unknown_operator, 2},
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
        {"an error under 80 levels", "6 / " + repeat("( 0 + ", 80) + "0", e::division_by_zero, 2},
        {"an error under 300 levels", "6 / " + repeat("( 0 + ", 300) + "0", e::division_by_zero, 2},
    };
}

// A nested sum `depth` levels deep holds depth + 1 operands at once and depth operators, so up to
// frame_nodes - 1 levels each stack fits the frame. "1 + ( " `n` times, never closed, and nothing
// after: n operands and n operators pending when the end marker finds the first + short of an
// operand. "6 / ( 0 + ... 0" with `n` operators: n + 1 operands pending when the divisor is 0.
std::vector<frame_case> make_frame_cases() {
    // At this depth a nested sum holds exactly frame_nodes operands, the fullest that the operand
    // stack may get, and one level more is the first to pass it. The rows on both sides of the
    // edge are built from this number, so they move with frame_nodes.
    const size_t fit = frame_nodes - 1; // levels of a nested sum whose stacks fit the frame
    // Spaces at the end add no token, so they leave both stacks as deep as before. A row with them
    // and the same row without differ in the length of the text alone, which decides how the fast
    // form reads it.
    const std::string spaces(600, ' '); // longer than the fast form's short text
    // With 2 pending the text is "1 + ( 1 + ( ": two operands and two operators. At the end the
    // inner + takes both operands and leaves 2, and the outer + then finds one operand where it
    // needs two. Both stacks are at their fullest just before that, with `pending` elements each.
    auto short_of_one = [&](size_t pending) { return repeat("1 + ( ", pending) + std::string(200, ' '); };
    // `pending` counts the operators, the / included, so the repeat runs one time fewer. With 3
    // the text is "6 / ( 0 + ( 0 + 0": the operators are /, + and +, and the operands 6, 0, 0 and
    // 0, one more than the operators. The operand stack is thus the first to overflow the frame,
    // at `pending` equal to frame_nodes. It must be at least 1, as 0 would wrap around in the
    // unsigned subtraction.
    auto divided_under = [&](size_t pending) { return "6 / " + repeat("( 0 + ", pending - 1) + "0"; };
    // The token is window_token bytes long in all and reads as 7, since leading zeros do not count
    // towards the range. Putting one more "0" before it makes the token one byte too long without
    // changing its value.
    const std::string token = std::string(window_token - 1, '0') + "7";
    // The flag after the text is true where a stack outgrows the frame. Some depths are plain
    // numbers and tie the rows to the size of the frame: 60 levels, with 61 operands at once, must
    // fit, while 80 levels, with 81, must not. These rows hold only while frame_nodes lies between
    // 61 and 80, and need new depths if it leaves that range. The last row alone sets a further
    // flag: its stacks are small, but its token does not fit a piece.
    return {
        {"a lone operand", "7", false},
        {"levels whose stacks fit", nested_sum(fit), false},
        {"levels whose stacks fit, a long text", nested_sum(fit) + spaces, false},
        {"a flat sum of many pieces", "0" + repeat(" + 1", 5000), false},
        {"one level more", nested_sum(fit + 1), true},
        {"one level more, a long text", nested_sum(fit + 1) + spaces, true},
        {"1000 levels", nested_sum(1000), true},
        {"80 levels never closed, a short text", nested_sum(80, false), true},
        // Failing, with a frame's worth of elements on a stack, and one more.
        {"a missing operand, a frame's worth of operands and operators", short_of_one(frame_nodes), false},
        {"a missing operand, one of each more", short_of_one(frame_nodes + 1), true},
        {"a zero divisor, a frame's worth of operands", divided_under(frame_nodes - 1), false},
        {"a zero divisor, one operand more", divided_under(frame_nodes), true},
        // Failing, each way, with stacks that fit: the words alone may take the heap.
        {"a zero divisor", "1 / 0", false},
        {"an operator at the end", "1 +", false},
        {"an operand out of range", "1 + 99999999999", false},
        {"an overflow of long operands", "2 * ( 3 - 2147483647 ) - 2147483647", false},
        {"the end marker reduced", "1 $ 2", false},
        {"a bracket", ") 1", false},
        {"an unknown operator", "1 " + unknown() + " 2", false},
        {"no operand", "( )", false},
        {"a zero divisor under 60 levels", nested_sum(60) + " / 0", false},
        {"a zero divisor in a long text", repeat("1 + ", 600) + "2 - 5 / ( 3 - 3 )", false},
        // The longest token that a piece of the fast form holds, with the space after it, and one
        // byte longer.
        {"the longest token a piece holds", "1 + " + token + " + 1", false},
        {"the longest token a piece holds, last", "1 + " + token, false},
        {"a token one byte longer", "1 + 0" + token + " + 1", false, true},
    };
}

} // namespace

// The table is built on the first call and kept to the end of the program, so references to its
// rows stay valid between tests. A call made while other files' globals are still being set up
// also finds it complete, which a global table could not promise.
const std::vector<value_case> &value_cases() {
    static const std::vector<value_case> cases = make_value_cases();
    return cases;
}

// The rows are built once, on the first call, so the unknown symbols in the texts and in the
// expected words come from the same run of make_error_cases and agree with each other.
const std::vector<error_case> &error_cases() {
    static const std::vector<error_case> cases = make_error_cases();
    return cases;
}

// The result is a fresh list that the caller owns and may change, with the texts of the value
// table first and those of the error table after them, each in its table's order. Texts are not
// compared, so one that stood in both tables would come twice.
std::vector<std::string> case_texts() {
    std::vector<std::string> texts;
    // The two calls must give the same vector for the begin and the end to belong together, which
    // they do because value_cases returns a reference to its one table. Were it to return a copy,
    // the two iterators would come from different vectors. The lambda returns its text by value,
    // so nothing in the list points into the table.
    std::transform(value_cases().begin(), value_cases().end(), std::back_inserter(texts),
                   [](const value_case &c) { return c.text; });
    std::transform(error_cases().begin(), error_cases().end(), std::back_inserter(texts),
                   [](const error_case &c) { return c.text; });
    return texts;
}

// This is the ending under the rules that do not refuse tokens, so the row's refused token plays
// no part in it. The value is 0, as a failed text has none: "1 / 0" gives 0, division by zero,
// offset 2 and "Division by zero: 1 / 0".
evaluation handed_back(const error_case &c) {
    return {0, c.error, c.offset, c.words};
}

// The words quote the whole token while the offset points to the byte that spoils it: for "12abc +
// 3" the ending is a malformed token at 2 with the words "Malformed token: 12abc". The token must
// not be null, so both callers test for that first.
static evaluation refusal(const char *token, size_t at) {
    // The first part is made a std::string because two plain character pointers cannot be added.
    return {0, eval_error::malformed_token, at, std::string("Malformed token: ") + token};
}

// A null token means that strict rules read the text as the others do, and the row's value stands.
// Otherwise the refusal replaces it entirely: "1+2" has the value 1 in the table, but strictly it
// ends as a malformed token at 1, with the value 0.
evaluation strictly(const value_case &c) {
    return c.refused == nullptr ? evaluation{c.value, eval_error::none, 0, ""}
                                : refusal(c.refused, c.refused_at);
}

// A refusal takes the place of the row's own error even where that error stands earlier in the
// text: "6 / 0 +x 1" divides by zero at 2, but only once +x forces the reduction, and strictly +x
// is refused at 7 before it can. A row whose error comes before the bad token is read, such as "1
// + 2 ) 3x", leaves the token null and keeps its error.
evaluation strictly(const error_case &c) {
    return c.refused == nullptr ? handed_back(c) : refusal(c.refused, c.refused_at);
}

// The long texts, some of several thousand bytes, are put together once and then shared by all
// callers, who get them read-only.
const std::vector<heap_case> &heap_cases() {
    static const std::vector<heap_case> cases = make_heap_cases();
    return cases;
}

// The texts depend on frame_nodes and window_token, so the table is put together by code on the
// first call, and each later call returns the same rows.
const std::vector<frame_case> &frame_cases() {
    static const std::vector<frame_case> cases = make_frame_cases();
    return cases;
}
