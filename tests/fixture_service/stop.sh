#!/usr/bin/env bash
# Stops the content service that start.sh recorded in the env file, if it still runs, and
# removes the env file. Only a process whose command line is that service is signalled.
# usage: stop.sh ENV_FILE
set -euo pipefail
env_file=$1
[ -f "$env_file" ] || exit 0
pid=$(sed -n 's/^CONTENT_SERVICE_PID=//p' "$env_file")
rm -f "$env_file"
[ -n "$pid" ] || exit 0
# A process that exited but was not yet reaped by its new parent counts as gone.
running() { [ -r "/proc/$pid/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; }
if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q 'content-service/server.mjs'; then
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    running || break
    sleep 0.05
  done
  if running; then kill -KILL "$pid" 2>/dev/null || true; fi
fi
echo "content service stopped"
