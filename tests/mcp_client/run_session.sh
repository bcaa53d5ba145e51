#!/usr/bin/env bash
# Runs session.mjs (or the script named third) with Node.js from the folder
# that holds the installed SDK.
# Outside CI a missing Node.js or SDK skips the test (status 77); in CI
# (CI=true) it fails.
set -euo pipefail
client_dir="$1"
cli="$2"
skip_or_fail() {
  echo "mcp client test: $1" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
}
command -v node >/dev/null 2>&1 || skip_or_fail "node is not installed"
if [ ! -f "$client_dir/node_modules/@modelcontextprotocol/sdk/package.json" ]; then
  # The installer keeps why it could not install the SDK.
  why="$(cat "$client_dir/install-failure.txt" 2>/dev/null || true)"
  skip_or_fail "the MCP SDK is not installed in $client_dir (scripts/install-mcp-client${why:+: $why})"
fi
script="${3:-session.mjs}"
cp "$(dirname "${BASH_SOURCE[0]}")/$script" "$client_dir/$script"
exec node "$client_dir/$script" "$cli"
