#!/usr/bin/env bash
# When the MCP client SDK cannot be downloaded (here: its registry refuses
# the connection, a port on the loopback address where nothing listens),
# the installer's skip, its failure in CI and the skip of the tests that
# need the SDK all carry npm's own error line.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is not installed (scripts/install-deps installs it)" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
fi
fail() {
  echo "FAILED: $1" >&2
  exit 1
}
: >"$scratch/npmrc"
: >"$scratch/global-npmrc"
# npm's cache and configuration of the test's own, so that nothing cached
# elsewhere stands in for the download, one attempt, and no proxy between.
npm_env=(env -u HTTP_PROXY -u HTTPS_PROXY -u http_proxy -u https_proxy
  npm_config_registry=http://127.0.0.1:9 npm_config_fetch_retries=0
  npm_config_cache="$scratch/cache" npm_config_userconfig="$scratch/npmrc"
  npm_config_globalconfig="$scratch/global-npmrc" npm_config_proxy= npm_config_https_proxy=
  npm_config_offline=false)

for ci in "" true; do
  status=0
  "${npm_env[@]}" CI="$ci" "$root/scripts/install-mcp-client" "$scratch/client" 2>"$scratch/err" || status=$?
  expected=77
  [ "$ci" = "true" ] && expected=1
  [ "$status" -eq "$expected" ] || fail "CI=$ci: exit status $status, not $expected"
  message="$(tail -n 1 "$scratch/err")"
  case "$message" in
    "install-mcp-client: npm ci failed: npm "*) ;;
    *) fail "CI=$ci: the message gives no npm error line: $message" ;;
  esac
  line="${message#install-mcp-client: npm ci failed: }"
  grep -Fxq -- "$line" "$scratch/err" || fail "CI=$ci: '$line' is not a line npm wrote"
  case "$line" in *127.0.0.1:9*) ;; *) fail "CI=$ci: the line does not name the registry: $line" ;; esac
done

status=0
env -u CI "$root/tests/mcp_client/run_session.sh" "$scratch/client" /bin/false 2>"$scratch/err" || status=$?
[ "$status" -eq 77 ] || fail "the session test ended with status $status, not 77 (a skip)"
grep -Fq -- "$line" "$scratch/err" || fail "the session test's skip does not say why: $(cat "$scratch/err")"
