#!/usr/bin/env bash
# scripts/install-deps run by a user whom sudo refuses, or on a machine
# without sudo: it ends with what to do (the packages, and the apt-get
# command with every one of them that an administrator runs as root),
# non-zero, and never runs apt-get. Without --tests it asks for the build's
# and the program's packages only, never the tools the tests alone use;
# with --tests, for those too. The
# packages all read as missing and sudo refuses, through stand-ins on the
# PATH; as the superuser the script runs as an ordinary user (nobody).
set -uo pipefail
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $1" >&2
  exit 1
}
mkdir -p "$scratch/scripts" "$scratch/bin"
cp "$script" "$scratch/scripts/install-deps"
for tool in bash env grep id cat dirname; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get ran" >>"$(dirname "$0")/../apt-get.ran"
STUB
chmod -R a+rX "$scratch"
chmod a+rx "$scratch/bin/dpkg-query" "$scratch/bin/apt-get" "$scratch/scripts/install-deps"
chmod 1777 "$scratch"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is needed to run as an ordinary user"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# Packages every run asks for, and those only a run with --tests asks for.
always="build-essential cmake ninja-build qt6-base-dev fonts-dejavu-core libxcb1-dev clang-extra-9"
tests_only="adwaita-icon-theme npm nodejs libreoffice-writer-nogui mupdf-tools xvfb weston libxcb-xtest0-dev"
for run in "no sudo" "sudo refuses" "no sudo, --tests" "sudo refuses, --tests"; do
  machine="${run%, --tests}"
  flags=()
  [ "$machine" = "$run" ] || flags=(--tests)
  rm -f "$scratch/bin/sudo"
  if [ "$machine" = "sudo refuses" ]; then
    cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/sh
echo "Sorry, user $(id -un 2>/dev/null || echo nobody) may not run sudo on this machine." >&2
exit 1
STUB
    chmod a+rx "$scratch/bin/sudo"
  fi
  status=0
  # A package named as an argument, as the sanitizer builds name their
  # compiler, belongs in what the administrator is asked to install.
  "${as_user[@]}" env -i PATH="$scratch/bin" HOME="$scratch" bash "$scratch/scripts/install-deps" "${flags[@]}" clang-extra-9 \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -ne 0 ] || fail "$run: the script succeeded"
  [ ! -e "$scratch/apt-get.ran" ] || fail "$run: apt-get ran"
  tail -n 8 "$scratch/err" >"$scratch/end"
  grep -q "^Kelvara needs these Debian packages, which are not installed:" "$scratch/end" ||
    { cat "$scratch/err" >&2; fail "$run: the end does not name the missing packages"; }
  grep -q "cmake ninja-build" "$scratch/end" || { cat "$scratch/err" >&2; fail "$run: the packages are not listed"; }
  grep -q "^Ask an administrator to run, as root:$" "$scratch/end" ||
    { cat "$scratch/err" >&2; fail "$run: it does not say to ask an administrator"; }
  command_line="$(grep "^  apt-get update && apt-get install -y --no-install-recommends " "$scratch/end")" ||
    { cat "$scratch/err" >&2; fail "$run: it does not give the command to run"; }
  for package in $always $tests_only; do
    case " $command_line " in
      *" $package "*) listed=true ;;
      *) listed=false ;;
    esac
    case " $always " in
      *" $package "*) wanted=true ;;
      *) [ ${#flags[@]} -eq 1 ] && wanted=true || wanted=false ;;
    esac
    [ "$listed" = "$wanted" ] && continue
    cat "$scratch/err" >&2
    if $wanted; then fail "$run: the command leaves out $package"; else fail "$run: the command asks for $package"; fi
  done
  case "$machine" in
    "sudo refuses") grep -q "sudo does not let this user install packages" "$scratch/end" || fail "$run: no reason" ;;
    "no sudo") grep -q "sudo is not installed" "$scratch/end" || fail "$run: no reason" ;;
  esac
  [ "$(tail -n 1 "$scratch/err")" = "then run this command again." ] || fail "$run: another line ends it"
done
echo "install-deps tells a user without sudo rights what to do, the test tools only with --tests"
