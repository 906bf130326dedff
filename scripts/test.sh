#!/usr/bin/env bash
# Builds Grabber-Demo and runs every test: once with AddressSanitizer and UBSan, then in
# the normal build (with the kernel video tests under QEMU), whose ctest summary ends the
# output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
# The number reader is tested under a decimal-comma locale too.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  locale-gen >/dev/null
fi

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== Sanitizer build (AddressSanitizer, UBSan)"
build_tree "$ROOT/build-asan" -DGRABBER_SANITIZE=ON -DGRABBER_BENCHMARKS=OFF
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$ROOT/build-asan" -j "$JOBS" --timeout 600

echo "== ThreadSanitizer build (the recorder, the publishers and their tests)"
cmake -S "$ROOT" -B "$ROOT/build-tsan" -DGRABBER_TSAN=ON >/dev/null
cmake --build "$ROOT/build-tsan" -j "$JOBS" --target recording_tests publishing_tests
TSAN_OPTIONS="halt_on_error=1" "$ROOT/build-tsan/tests/recording_tests"
# The publishing suite keeps its own standard error to look through it: the reports go to
# files.
rm -f "$ROOT"/build-tsan/tsan-publish.*
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp:log_path=$ROOT/build-tsan/tsan-publish" \
  "$ROOT/build-tsan/tests/publishing_tests" ||
  { cat "$ROOT"/build-tsan/tsan-publish.* 2>/dev/null; exit 1; }

# --- The network streams library under ThreadSanitizer: a small build of just the library
# and its suites (its reader threads against local files and servers on 127.0.0.1).
echo "== Network streams under ThreadSanitizer"
cmake -S "$ROOT" -B "$ROOT/build-tsan-stream" -DGRABBER_TSAN=ON >/dev/null
cmake --build "$ROOT/build-tsan-stream" -j "$JOBS" --target boards_stream_tests stream_server_tests \
  driver_contract_tests morvane_stream
# The suites keep their own standard error to look through it: the reports go to files.
rm -f "$ROOT"/build-tsan-stream/tsan-report.*
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp:log_path=$ROOT/build-tsan-stream/tsan-report" \
  ctest --test-dir "$ROOT/build-tsan-stream" -R '^stream' --timeout 600 ||
  { cat "$ROOT"/build-tsan-stream/tsan-report.* 2>/dev/null; exit 1; }
# --- end of the network streams under ThreadSanitizer

echo "== Normal build"
build_tree "$ROOT/build"

echo "== Names (clang-tidy, readability-identifier-naming)"
"$ROOT/scripts/check-naming.sh" "$ROOT/build"

# --- Kernel video tests (vivid under QEMU): the suites of tests/vivid/suites.txt run
# against Debian's kernel and its virtual video driver; their summary and frame rates print
# here. The kernel package is cached in build/vivid-cache.
echo "== Kernel video tests (vivid under QEMU)"
"$ROOT/scripts/vivid/run.sh" --build "$ROOT/build"
# --- end of the kernel video tests

ctest --test-dir "$ROOT/build" -j "$JOBS" --timeout 600
