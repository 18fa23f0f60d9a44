// SPDX-License-Identifier: MIT
// output_check: a program whose one job is to print must not claim success when its output never
// arrived. At exit, standard output is flushed and its error state read; if a write failed, the
// process ends with status 1 and one line on standard error, as command-line tools report it.
#ifndef OUTPUT_CHECK_H
#define OUTPUT_CHECK_H

// From the call on, every exit of the process (a return from main or a call of exit, the
// evaluator's fatal messages included) first checks standard output. A failed write there ends
// the process with status 1 and "<program>: write error: <reason>\n" on standard error.
// `program` must live until the process ends.
void check_output_at_exit(const char *program);

#endif
