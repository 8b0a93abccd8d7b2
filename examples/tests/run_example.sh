#!/usr/bin/env bash
# Runs the example program on a fresh state directory and checks its exit
# status and that its output holds a line matching a pattern.
# Usage: run_example.sh <program> <expected status> <pattern> [VAR=value...]
set -u
program=$1 expected=$2 pattern=$3
shift 3
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
output=$(env TAVRO_STATE="$state" "$@" "$program" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected"
  exit 1
fi
if ! grep -qE -- "$pattern" <<<"$output"; then
  echo "no line matches: $pattern"
  exit 1
fi
