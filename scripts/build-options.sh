#!/usr/bin/env bash
# The build folders and options of the two commands, sourced by scripts/run.sh and
# scripts/test.sh (and by the check in test.sh that the two agree).
#
# run.sh shares the folder of the normal build with test.sh and leaves its options alone: a
# fresh folder gets the defaults, a folder test.sh configured keeps what test.sh set. It builds
# only the programs. test.sh sets every option it relies on, so whatever ran before it, it
# builds and runs every test.

VELK_RUN_DIR=build
VELK_TEST_DIR=build

# velk_configure_run <source> <folder>
velk_configure_run() {
  cmake -S "$1" -B "$2" -G Ninja >/dev/null
}

# velk_configure_test <source> <folder>
velk_configure_test() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_WERROR=ON -DVELK_TESTS=ON \
    -DVELK_GUI=ON -DVELK_SANITIZE=OFF -DVELK_FUZZ=OFF -DVELK_BENCH=OFF >/dev/null
}

# velk_test_count <folder>: the number of tests CTest finds in a configured folder (before the
# build each test program counts as one).
velk_test_count() {
  (cd "$1" && ctest -N 2>/dev/null | sed -n 's/^Total Tests: *//p')
}
