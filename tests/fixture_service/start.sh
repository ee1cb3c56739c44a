#!/usr/bin/env bash
# Starts the content service for the integration tests: a fresh copy of the fixture dataset (or
# of the dataset given), a free loopback port, the test controls on and a new random token.
# Waits (bounded) for the "listening" line, then writes what the tests need to the env file
# (readable by its owner only).
# usage: start.sh NODE SOURCE_DIR BINARY_DIR ENV_FILE [DATASET [RUN_NAME]]
set -euo pipefail
node=$1 source_dir=$2 binary_dir=$3 env_file=$4
dataset=${5:-$source_dir/tests/fixtures/service-data}
here=$(dirname "$0")
service=$source_dir/tools/content-service
run_dir=$binary_dir/${6:-content-service}
data=$run_dir/data

if [ ! -d "$service/node_modules/groq-js" ]; then
  echo "content service packages are missing: run scripts/install-deps (npm ci in $service)" >&2
  exit 1
fi

# A service left behind by an interrupted run of this build directory is stopped first.
bash "$here/stop.sh" "$env_file"

rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -R "$dataset" "$data"

token=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
log=$run_dir/service.log
out=$run_dir/service.out
# Detached from this step's output pipes so that CTest does not wait for the service to end.
# The token goes through the environment so that it does not show in the process list.
CONTENT_SERVICE_TOKEN=$token setsid "$node" "$service/server.mjs" --data "$data" --port 0 --project demo --test-controls \
  </dev/null >"$out" 2>"$log" &
pid=$!

url=""
for _ in $(seq 1 300); do
  if [ -s "$out" ]; then
    line=$(head -n 1 "$out")
    case "$line" in
      "listening http://127.0.0.1:"*) url=${line#listening }; break ;;
    esac
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "content service exited before listening:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "content service did not report listening within 30 s" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi

umask 077
tmp=$env_file.tmp
cat >"$tmp" <<ENV
CONTENT_SERVICE_URL=$url
CONTENT_SERVICE_TOKEN=$token
CONTENT_SERVICE_PID=$pid
CONTENT_SERVICE_DATA=$data
CONTENT_SERVICE_PROJECT=demo
QUORVEL_CMS_API_BASE=$url
QUORVEL_STORAGE_BASE=$url/storage/v1/object/public/
QUORVEL_IMAGE_CDN_BASE=$url/images/demo/production/
QUORVEL_CMS_PROJECT_ID=demo
ENV
mv "$tmp" "$env_file"
echo "content service at $url (pid $pid), data in $data"
