#!/usr/bin/env bash
# Generates the demo catalogue into BINARY_DIR/demo-catalogue unless it is there and newer than
# the generator (a half-written catalogue never replaces a whole one), then starts the content
# service on a copy of it (fixture_service/start.sh) with its address in ENV_FILE.
# usage: start.sh NODE SOURCE_DIR BINARY_DIR GENERATOR ENV_FILE
set -euo pipefail
node=$1 source_dir=$2 binary_dir=$3 generator=$4 env_file=$5
here=$(dirname "$0")
catalogue=$binary_dir/demo-catalogue
stamp=$catalogue/.generated
if [ ! -f "$stamp" ] || [ "$generator" -nt "$stamp" ]; then
  rm -rf "$catalogue.new"
  "$generator" "$catalogue.new" >/dev/null
  rm -rf "$catalogue"
  mv "$catalogue.new" "$catalogue"
  touch "$stamp"
fi
exec bash "$here/../fixture_service/start.sh" "$node" "$source_dir" "$binary_dir" "$env_file" "$catalogue" demo-service
