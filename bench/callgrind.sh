# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts. callgrind_instructions COMMAND [ARG...] prints how many
# instructions valgrind's callgrind counted for the whole run, which is the same on a busy machine
# as on an idle one; simulated_mispredicts COMMAND [ARG...] how many branches the branch predictor
# that valgrind's cachegrind simulates got wrong, conditional and indirect.
callgrind_instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
simulated_mispredicts() {
  valgrind --tool=cachegrind --cache-sim=no --branch-sim=yes --cachegrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Mispredicts: *\([0-9,]*\) .*/\1/p' | tr -d ,
}
