#!/bin/sh
# Kills the exam service with SIGKILL at random moments of a simulated exam (start,
# saves, hand-in) and restarts it at once; after every restart and at the end it checks
# that every acknowledged save is present, that no paper is torn and that the database
# passes its integrity check.
#
#   bench/exam/kill-test.sh [BUILD_DIR] [TERMINALS] [KILLS]
set -e
BUILD=${1:-build}
cmake -S "$(dirname "$0")/../.." -B "$BUILD" -DZEVANO_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target exam_day exam-service >/dev/null
exec "$BUILD/bin/exam_day" --terminals "${2:-200}" --minutes 3 --scale 5 --kills "${3:-24}"
