# shellcheck shell=bash
# Fetching and unpacking Debian's kernel for the test machine; sourced by run.sh, which
# provides CACHE, fail and as_root.

# The twelve modules vivid needs, in the order they load.
MODULES=(mc videodev videobuf2-common videobuf2-v4l2 videobuf2-memops videobuf2-vmalloc
         videobuf2-dma-contig v4l2-dv-timings v4l2-tpg rc-core cec vivid)

# Prints "PACKAGE VERSION" of the kernel image that linux-image-amd64 depends on.
kernel_package() {
  apt-cache show --no-all-versions linux-image-amd64 2>/dev/null | awk '
    $1 == "Depends:" && match($0, /linux-image-[0-9][^ ,]* \(= [^)]+\)/) {
      split(substr($0, RSTART, RLENGTH), w, /[ ()=]+/); print w[1], w[2]; exit
    }'
}

# The cached package file of that name and version, if there is one.
cached_deb() {
  local deb
  for deb in "$CACHE/$1"_*.deb; do
    [ -f "$deb" ] && [ "$(dpkg-deb -f "$deb" Version)" = "$2" ] && { echo "$deb"; return; }
  done
  return 0
}

download_deb() {
  rm -rf "$CACHE/download"
  mkdir -p "$CACHE/download"
  # apt checks the package against the archive's signed index before keeping it.
  (cd "$CACHE/download" && apt-get download -q "$1=$2" >"$CACHE/download.log" 2>&1)
}

refresh_package_lists() {
  as_root apt-get update -q >/dev/null </dev/null || fail "apt-get update failed"
}

# Sets PACKAGE, VERSION and DEB: the kernel package, downloaded unless the cache has it.
fetch_kernel_package() {
  local found
  found="$(kernel_package)"
  if [ -z "$found" ]; then
    refresh_package_lists
    found="$(kernel_package)"
  fi
  [ -n "$found" ] || fail "apt knows no linux-image-amd64 package"
  read -r PACKAGE VERSION <<<"$found"
  DEB="$(cached_deb "$PACKAGE" "$VERSION")"
  [ -z "$DEB" ] || return 0
  echo "vivid: downloading $PACKAGE $VERSION"
  if ! download_deb "$PACKAGE" "$VERSION"; then
    # The package lists may name a version the archive has replaced since.
    refresh_package_lists
    read -r PACKAGE VERSION <<<"$(kernel_package)"
    download_deb "$PACKAGE" "$VERSION" ||
      fail "apt-get download $PACKAGE=$VERSION failed: $(tail -n 3 "$CACHE/download.log")"
  fi
  rm -f "$CACHE"/linux-image-*.deb
  mv "$CACHE"/download/*.deb "$CACHE/"
  rm -rf "$CACHE/download" "$CACHE/download.log"
  DEB="$(cached_deb "$PACKAGE" "$VERSION")"
  [ -n "$DEB" ] || fail "the downloaded package is not $PACKAGE $VERSION"
}

# Under emulation the kernel's own decompressor takes seconds, so the machine boots the
# uncompressed image through its PVH entry point when the image is xz-compressed, as
# Debian's are; otherwise the compressed image as it is. Writes the choice to $2/image.
extract_kernel_image() {
  local vmlinuz="$1" into="$2" offset
  offset="$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1)"
  if [ -n "$offset" ] &&
    (tail -c +$((offset + 1)) "$vmlinuz" 2>/dev/null || true) |
    xz -dc --single-stream >"$into/vmlinux" 2>/dev/null &&
    [ "$(head -c 4 "$into/vmlinux" | tail -c 3)" = ELF ]; then
    echo vmlinux >"$into/image"
  else
    rm -f "$into/vmlinux"
    cp "$vmlinuz" "$into/vmlinuz"
    echo vmlinuz >"$into/image"
  fi
}

# Sets KERNEL: the folder with the kernel image, its release and the modules uncompressed,
# unpacked from DEB unless the cache has it.
unpack_kernel() {
  KERNEL="$CACHE/kernel-$VERSION"
  [ -f "$KERNEL/complete" ] && return 0
  echo "vivid: unpacking $(basename "$DEB")"
  rm -rf "$CACHE"/kernel-* "$CACHE/unpack"
  mkdir -p "$CACHE/unpack"
  # Only the kernel image and the media modules: a tenth of the package on disk.
  dpkg-deb --fsys-tarfile "$DEB" |
    tar -x -C "$CACHE/unpack" --wildcards './boot/vmlinuz-*' '*/kernel/drivers/media/*' ||
    fail "unpacking $DEB failed"
  mkdir -p "$KERNEL/modules"
  local vmlinuz module file
  vmlinuz="$(find "$CACHE/unpack/boot" -name 'vmlinuz-*' | head -n 1)"
  [ -n "$vmlinuz" ] || fail "no vmlinuz in $(basename "$DEB")"
  extract_kernel_image "$vmlinuz" "$KERNEL"
  basename "$vmlinuz" | sed 's/^vmlinuz-//' >"$KERNEL/release"
  for module in "${MODULES[@]}"; do
    file="$(find "$CACHE/unpack" -path '*/kernel/drivers/media/*' \
      \( -name "$module.ko" -o -name "$module.ko.xz" \) | head -n 1)"
    [ -n "$file" ] || fail "module $module is not in $(basename "$DEB")"
    case "$file" in
      *.xz) xz -dc "$file" >"$KERNEL/modules/$module.ko" ;;
      *) cp "$file" "$KERNEL/modules/$module.ko" ;;
    esac
  done
  rm -rf "$CACHE/unpack"
  touch "$KERNEL/complete"
}
