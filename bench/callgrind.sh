# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts. callgrind_instructions COMMAND [ARG...] prints how many
# instructions valgrind's callgrind counted for the whole run, which is the same on a busy machine
# as on an idle one.
callgrind_instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
