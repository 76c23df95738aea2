#!/usr/bin/env bash
# Runs a command on a copy of an asset folder with a fixture's files laid over it (added or put in
# place of the folder's own); the copy's path is passed as the command's last argument.
#   with_assets.sh ASSET_DIR OVERLAY_DIR WORK_DIR COMMAND [ARGS...]
set -euo pipefail
assets=$1 overlay=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$(dirname "$work")"
cp -r "$assets" "$work"
cp -r "$overlay/." "$work/"
exec "$@" "$work"
