# Sourced by the web scripts: the environment Debian's Emscripten needs, and where the web libraries live.
# Debian's emcc finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The cache of the libraries built for the web, outside any clone so every worktree and CI run shares it.
MERGEARMY_WEB_CACHE="${MERGEARMY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mergearmy-web}"
export MERGEARMY_WEB_CACHE
