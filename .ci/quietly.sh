# SPDX-License-Identifier: MIT
# Sourced by the CI and benchmark scripts. quietly COMMAND...: runs COMMAND with its output (standard
# output and standard error) kept aside, and shows all of it only when COMMAND fails, with the
# command that failed and its status; then returns that status, which under `set -e` ends the
# script there.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    cat "$log" >&2
    echo "quietly: \`$*\` failed with status $status; its output is above" >&2
  fi
  rm -f "$log"
  return "$status"
}
