# Which Node the interface's tools run on; sourced by scripts/install-deps and scripts/with-node.
# Vite, its React plugin, Vitest, jsdom and ESLint accept 20.19+, 22.13+ or 24+ (their engines).
# Debian 12's own Node is 18, so there the pinned one of scripts/node/package-lock.json is used,
# installed into .cache/node by scripts/install-deps.

velmor_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pinned_node_dir="$velmor_root/.cache/node"
pinned_node_bin="$pinned_node_dir/node_modules/.bin"

# node_suitable VERSION: VERSION as `node --version` prints it, e.g. v20.19.0.
node_suitable() {
  [[ ${1:-} =~ ^v([0-9]+)\.([0-9]+)\. ]] || return 1
  local major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]}
  (((major == 20 && minor >= 19) || (major == 22 && minor >= 13) || major >= 24))
}

# path_node_suitable: the node found on PATH, if any, is recent enough.
path_node_suitable() {
  local version
  version="$(node --version 2>/dev/null)" || return 1
  node_suitable "$version"
}

# pinned_node_installed: the pinned Node is installed from the current lock.
pinned_node_installed() {
  local stamp="$pinned_node_dir/node_modules/.install-stamp"
  [ -x "$pinned_node_bin/node" ] && [ -f "$stamp" ] &&
    ! [ "$velmor_root/scripts/node/package-lock.json" -nt "$stamp" ]
}
