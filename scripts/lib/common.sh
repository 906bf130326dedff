# Shared by run.sh and test.sh: where things are, and installing what is missing.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

# Packages the build and the tests need, from Debian's archive.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
                libbenchmark-dev linux-libc-dev)
# The program asks the X server through libxcb whether it answers before Qt opens it.
BUILD_PACKAGES+=(libxcb1-dev)
TEST_PACKAGES=(xvfb xauth x11-utils xdotool imagemagick locales fonts-dejavu-core openbox dbus
               dbus-daemon at-spi2-core python3-pyatspi clang-tidy)
# The network streams library reads and decodes through FFmpeg, and recording encodes
# through it, drawing its time stamp with libavfilter in a font that fontconfig finds; the
# stream tests play files made with the ffmpeg tool and serve them from GStreamer's RTSP
# server, the recording walk reads its files with ffprobe.
BUILD_PACKAGES+=(libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libavfilter-dev
                libfontconfig-dev)
BUILD_PACKAGES+=(libturbojpeg0-dev)
# The publishing password is kept in the desktop's keyring.
BUILD_PACKAGES+=(qtkeychain-qt6-dev)
TEST_PACKAGES+=(ffmpeg python3 python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base
                gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly)
# Publishing is tested against servers the tests start on 127.0.0.1: nginx's RTMP module,
# GStreamer's RTSP server in record mode (h264parse is in plugins-bad) and ffmpeg as the
# SRT listener.
TEST_PACKAGES+=(nginx-light libnginx-mod-rtmp gstreamer1.0-plugins-bad)
# Installing and packaging: the desktop entry check, the package's dependencies and its
# check by lintian.
PACKAGE_PACKAGES=(desktop-file-utils dpkg-dev file gzip lintian)
# The kernel video tests boot Debian's kernel under QEMU from a busybox initramfs.
VIVID_PACKAGES=(qemu-system-x86 busybox-static gzip xz-utils)

# Installs the named packages that are not installed yet; a second run installs nothing.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q "${missing[@]}" </dev/null
}

# Configures and builds into $1 with any further cmake arguments; through ccache where the
# machine has it, so that a second tree of the same sources (a fresh clone, another build
# variant's shared files) compiles only what changed.
build_tree() {
  local dir="$1"
  shift
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$dir" "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
