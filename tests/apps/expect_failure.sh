#!/usr/bin/env bash
# Runs a program that must fail cleanly: a non-zero exit code that is not a crash, and a line of its
# output matching an extended regular expression.
#   expect_failure.sh REGEX PROGRAM [ARGS...]
set -u
regex=$1
shift
out=$("$@" 2>&1)
code=$?
printf '%s\n' "$out"
if [ "$code" -eq 0 ]; then
    echo "FAILED: exit code 0"
    exit 1
fi
if [ "$code" -ge 128 ]; then
    echo "FAILED: ended by signal $((code - 128))"
    exit 1
fi
if ! grep -qE -- "$regex" <<<"$out"; then
    echo "FAILED: no line matching \"$regex\""
    exit 1
fi
