#!/usr/bin/env bash
# Installs every Debian package that building, testing and running lumaport needs.
# Used by .ci/run and by the README; safe to run again.
set -euo pipefail

packages=(
  # toolchain; clang and its runtime (libFuzzer) for the reader's fuzzer
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  # image codecs
  libfreeimage-dev libdevil-dev libjxr-dev libjxr-tools libtiff-dev
  libpng-dev libjpeg-dev
  # the fast cosine transforms of a tone-mapping solver
  libfftw3-dev
  # drawing, text and fonts
  libcairo2-dev libpango1.0-dev fonts-liberation fonts-dejavu-core
  # text, archives, window system
  libutf8proc-dev libarchive-dev qt6-base-dev
  # the built-in pictures drawn again from their sources on screens of more pixels a unit
  qt6-svg-dev
  # the built-in images are rendered at build time (the banner with ImageMagick's help)
  librsvg2-bin
  # the public-domain icons of the shipped Tango theme
  tango-icon-theme
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick libmagickcore-6.q16-6-extra python3-pil
  # a FUSE pass-through file system, which makes no unnamed files, for the kill tests
  bindfs
  # the README's recipe of two shards on one machine, run by a test
  parallel
  # the desktop face driven on a real X server
  xvfb xauth xdotool
  # a window manager that frames windows late, as desktops do, for the window-placing test,
  # and x11-utils to see when it is up and where the framed window lies
  openbox x11-utils
  # the installed program: its menu entry, file type and man page checked as a desktop and
  # man read them; the manual's link checker
  desktop-file-utils shared-mime-info gtk-update-icon-cache man-db python3
  # the Debian package (cpack runs dpkg-shlibdeps) and its software-centre description
  dpkg-dev appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# apt's progress goes to a log, shown only when a step fails.
log=$(mktemp "${TMPDIR:-/tmp}/lumaport-install-deps.XXXXXX.log")
step() {
  local what=$1
  shift
  echo "install-deps: $what"
  if ! "$@" >> "$log" 2>&1; then
    echo "install-deps: failed; apt said:" >&2
    tail -n 40 "$log" >&2
    echo "install-deps: the whole output is in $log" >&2
    exit 1
  fi
}
# Waits for another apt (an unattended upgrade, a second build) instead of failing at once.
apt=($SUDO apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
step "updating the package lists" "${apt[@]}" update -q
step "installing ${#missing[@]} packages: ${missing[*]}" \
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
rm -f "$log"
echo "install-deps: done"
