# shellcheck shell=bash
# Building the test machine's initramfs; sourced by run.sh, which provides ROOT, BUILD,
# WORK, KERNEL, MODULES, VIVID_OPTIONS, SUITE_TIMEOUT and fail.

# Copies a file or folder into the machine at the same path; programs and libraries bring
# the libraries they load (and the dynamic loader).
pack() {
  local path="$1" deps lib
  [ -e "$ROOTFS$path" ] && return 0
  mkdir -p "$ROOTFS$(dirname "$path")"
  cp -LR "$path" "$ROOTFS$path" || fail "could not copy $path"
  [ -f "$path" ] && head -c 4 "$path" | grep -q 'ELF' || return 0
  deps="$(ldd "$path" 2>&1)" || return 0 # not dynamically linked
  if grep -q 'not found' <<<"$deps"; then
    fail "a library of $path is missing: $(grep 'not found' <<<"$deps" | head -n 1)"
  fi
  while read -r lib; do
    pack "$lib"
  done < <(awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' <<<"$deps")
}

# The absolute path a suite word names, if it names something in the build or source
# tree. Other words (a device node, say) mean paths inside the machine.
named_path() {
  local path="$1"
  [[ "$path" == /* ]] || path="$BUILD/$path"
  [[ "$path" == "$BUILD"/* || "$path" == "$ROOT"/* ]] && [ -e "$path" ] && echo "$path"
  return 0
}

PLAIN_WORD='^[A-Za-z0-9_./=:,;@+*?-]+$'

# Checks one suite line, packs the files it names and adds it to the machine's list.
add_suite() {
  local line="${1//@SOURCE_DIR@/$ROOT}" words name word value program="" path
  line="${line//@BUILD_DIR@/$BUILD}"
  read -r -a words <<<"$line"
  name="${words[0]}"
  [[ "$name" =~ ^[A-Za-z0-9_-]+$ ]] || fail "suite name '$name' is not a plain word"
  for word in "${words[@]:1}"; do
    # Words pass through the machine's shell unquoted: only plain characters are allowed.
    [[ "$word" =~ $PLAIN_WORD ]] ||
      fail "suite $name: word '$word' has characters other than letters, digits and ._/=:,;@+*?-"
    value="$word"
    if [ -z "$program" ] && [[ "$word" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; then
      value="${word#*=}"
    elif [ -z "$program" ]; then
      program="$word"
      if [[ "$word" != /* && "$word" == */* ]] && [ -z "$(named_path "$word")" ]; then
        fail "suite $name: program $word not found (is the build complete?)"
      fi
    fi
    path="$(named_path "$value")"
    [ -z "$path" ] || pack "$path"
  done
  [ -n "$program" ] || fail "suite $name names no program"
  SUITE_NAMES+=("$name")
  echo "$name $SUITE_TIMEOUT $BUILD ${words[*]:1}" >>"$ROOTFS/vivid/suites"
}

# Writes WORK/initrd.gz: busybox, the init script, the modules and vivid's options, and
# the suites (SUITE_LINES) with everything they need. Sets SUITE_NAMES.
build_initramfs() {
  local module line
  [[ "$BUILD" =~ ^[A-Za-z0-9_./+-]+$ && "$ROOT" =~ ^[A-Za-z0-9_./+-]+$ ]] ||
    fail "the source and build paths pass through the machine's shell: letters, digits and ._/+- only"
  rm -rf "$WORK"
  ROOTFS="$WORK/root"
  mkdir -p "$ROOTFS/bin" "$ROOTFS/vivid/modules" "$WORK/out"
  ! ldd /bin/busybox >/dev/null 2>&1 || fail "/bin/busybox is not statically linked"
  cp /bin/busybox "$ROOTFS/bin/busybox"
  install -m 755 "$HERE/init.sh" "$ROOTFS/init"
  for module in "${MODULES[@]}"; do
    cp "$KERNEL/modules/$module.ko" "$ROOTFS/vivid/modules/"
    echo "$module" >>"$ROOTFS/vivid/modules/order"
  done
  echo "$VIVID_OPTIONS" >"$ROOTFS/vivid/vivid.options"
  SUITE_NAMES=()
  for line in "${SUITE_LINES[@]}"; do
    add_suite "$line"
  done
  (cd "$ROOTFS" && find . -print | busybox cpio -o -H newc -R 0:0 2>/dev/null) |
    gzip -1 >"$WORK/initrd.gz" || fail "packing the initramfs failed"
}
