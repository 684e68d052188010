# Sourced by the scripts: the one way they install packages and choose their job count.

# Root installs as it is; anyone else through sudo.
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get as root; another install that holds the package manager's lock is waited for (up to half
# an hour), not a failure.
apt_get() {
  $sudo apt-get -o DPkg::Lock::Timeout=1800 "$@"
}

# missing_packages NAME...: those not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

# build_jobs [DEFAULT]: the number of parallel jobs, CMAKE_BUILD_PARALLEL_LEVEL where the user set it
# (theirs to keep), else DEFAULT (the machine's cores).
build_jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
  else
    echo "${1:-$(nproc)}"
  fi
}
