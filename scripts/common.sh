# shellcheck shell=bash
# Shared by ./run and ./test: the Debian packages the build needs, and how to configure and build.
# Source it; it expects `set -euo pipefail` in the caller.

VANTOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build and the tests need from Debian 12.
VANTOR_PACKAGES=(
  cmake
  ninja-build
  g++
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  nlohmann-json3-dev
  libpugixml-dev
  libcurl4-openssl-dev
  libsdl2-dev
  libsdl2-image-dev
  libpng-dev
  libjpeg62-turbo-dev
  libgif-dev
  libcairo2-dev
  fonts-dejavu-core
  libcpp-httplib-dev
  xvfb
)

# Installs the packages that are not installed yet; touches apt only when one is missing.
install_missing_packages() {
  local missing=() package
  for package in "${VANTOR_PACKAGES[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi

  echo "Installing ${missing[*]}"
  if ((EUID != 0)); then
    echo "error: installing packages needs root; run as root or install them first" >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another install, or a fresh machine's unattended upgrades, may hold the package manager: wait for
  # it (up to ten minutes) rather than fail at once.
  local wait=(-o DPkg::Lock::Timeout=600)
  apt-get "${wait[@]}" update
  apt-get "${wait[@]}" install -y --no-install-recommends "${missing[@]}"
}

# How many compile jobs and test processes run at once: VANTOR_JOBS, else CMake's own
# CMAKE_BUILD_PARALLEL_LEVEL, else one per core that this process may run on (`nproc` counts those a
# `taskset` leaves it). Set either on a machine shared with other work.
build_jobs() {
  local jobs="${VANTOR_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-}}"
  if [[ -z "$jobs" ]]; then
    nproc
  elif [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "$jobs"
  else
    echo "error: VANTOR_JOBS or CMAKE_BUILD_PARALLEL_LEVEL must be a positive whole number, not '$jobs'" >&2
    return 1
  fi
}

# The plain tree build/, as ./run and ./test both configure it: with one set of options, so that
# neither undoes the other's build (the number of test processes changes no compiled file). Its sources
# are compiled a few to a unit, which shares the parsing of the headers they have in common; its test
# programs each run as a process per core that share out their tests (starting a process per test cost
# more than the tests themselves).
configure_plain_tree() {
  configure_tree build RelWithDebInfo -DVANTOR_TEST_SHARDS="$(build_jobs)" -DCMAKE_UNITY_BUILD=ON "$@"
}

# configure_tree DIR BUILD_TYPE [CMAKE_ARGS...]: a Ninja tree DIR under the checkout.
configure_tree() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$VANTOR_ROOT" -B "$VANTOR_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}

# build_tree DIR [TARGETS...]: all targets when none is named.
build_tree() {
  local dir="$1"
  shift
  local targets=()
  if (($# > 0)); then
    targets=(--target "$@")
  fi
  local jobs
  jobs="$(build_jobs)"
  cmake --build "$VANTOR_ROOT/$dir" -j "$jobs" "${targets[@]}"
}
