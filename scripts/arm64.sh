#!/usr/bin/env bash
# Builds the game and its tests for 64-bit ARM (what phones run) with Debian's cross toolchain and the
# arm64 development packages installed beside the native ones, into build-arm64/, and runs the whole
# CTest suite there under qemu-user. It catches what x86 hides: plain char is unsigned on arm64,
# stricter alignment, other floating-point contraction. Too slow for CI (see README.md).
#   scripts/arm64.sh              install what is missing, build, run every test
#   scripts/arm64.sh -R REGEX     extra arguments go to ctest
#
# Multiarch notes (Debian 12): the arm64 -dev packages co-install with the amd64 ones, except that
# libsdl2-mixer-dev:arm64 pulls in JACK through fluidsynth, and apt would pick jackd2's library,
# which cannot sit beside the native jack1 library (libjack0) that the amd64 mixer brought: jack1 is
# named for arm64 too. Multiarch also wants the native and arm64 copies of a shared package at one
# version, so the first install may bring the native ones up to the newest security release.
source "$(dirname "$0")/common.sh"

dir="$ROOT/build-arm64"
jobs="${SILK_JOBS:-6}"

ensure_arm64_packages() {
    local wanted=(g++-aarch64-linux-gnu qemu-user-static libjack0:arm64 libjack-dev:arm64)
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        # Libraries to link against are wanted for arm64; tools, fonts, drivers and the JDK stay native.
        [[ "$pkg" == lib*-dev || "$pkg" == nlohmann-json3-dev ]] && wanted+=("$pkg:arm64")
    done < "$ROOT/scripts/packages.txt"
    local missing=()
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    ((${#missing[@]})) || return 0
    echo "Installing for arm64: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
    # The arm64 archives are only needed once; disks here are small.
    $sudo apt-get clean
}

# Scripted tests start the built programs from bash, not through CMake's emulator, so the kernel must
# hand arm64 programs to qemu by itself (binfmt_misc, as qemu-user-static describes it).
ensure_binfmt() {
    local reg=/proc/sys/fs/binfmt_misc
    [[ -e "$reg/qemu-aarch64" ]] && return 0
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    [[ -e "$reg/register" ]] || $sudo mount -t binfmt_misc binfmt_misc "$reg"
    $sudo sh -c "cat /usr/lib/binfmt.d/qemu-aarch64.conf > $reg/register"
}

ensure_packages
ensure_arm64_packages
ensure_binfmt

start=$(date +%s)
cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSILK_WERROR=ON \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" >/dev/null
cmake --build "$dir" --parallel "$jobs"
built=$(date +%s)
cd "$dir"
set +e
# qemu runs each arm64 instruction several times slower: the tests get more time than natively.
ctest --output-on-failure --parallel "$jobs" --timeout 3000 "$@"
rc=$?
set -e
end=$(date +%s)
echo "arm64: build $((built - start)) s, tests $((end - built)) s"
exit $rc
