#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the
# installed tree, the validators, the completion, and where an installed copy,
# a portable copy and a user who cannot write the executable's folder keep
# their files.
set -euo pipefail
build=$1
version=$2
app_id=example.kestron.configurator
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/configurator bin/configurator-cli \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/256x256/apps/$app_id.png \
    share/man/man1/configurator.1.gz share/man/man1/configurator-cli.1.gz \
    share/bash-completion/completions/configurator share/bash-completion/completions/configurator-cli; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null || fail "metainfo"
# PNG width and height, big-endian at bytes 16-23.
size=$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/$app_id.png" | tr -d ' \n')
[ "$size" = 0000010000000100 ] || fail "icon is not 256x256: $size"
grep -q 'compile NAME' <(gzip -dc "$prefix/share/man/man1/configurator-cli.1.gz") || fail "man page lacks the commands"

cli=$prefix/bin/configurator-cli
[ "$("$cli" --version)" = "configurator-cli (Configurator CX40918) $version" ] || fail "version"
if ldd "$cli" | grep -Eq 'libQt6(Gui|Widgets)'; then fail "configurator-cli links Qt Gui or Widgets"; fi

# An installed copy uses the user's folder, even when run by root.
home=$tmp/home
mkdir "$home"
run() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
run "$cli" list >/dev/null
[ -d "$home/.local/share/configurator/PROJECTS" ] || fail "installed copy: no per-user workspace"
[ ! -e "$prefix/bin/PROJECTS" ] || fail "installed copy wrote into bin/"

# Completion: commands and configuration names, answered by the tool itself.
mkdir -p "$tmp/ws/PROJECTS/Plant"
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _configurator; echo "${COMPREPLY[*]}"' \
        _ "$prefix/share/bash-completion/completions/configurator-cli" "$@"
}
[ "$(complete_words "$cli" comp)" = compile ] || fail "completion of a command"
[ "$(complete_words "$cli" --workspace "$tmp/ws" check Pl)" = Plant ] || fail "completion of a configuration"
[ "$(complete_words "$cli" update Plant --option '')" = "0 1 2" ] || fail "completion of an option value"

# A portable copy in a writable folder keeps its files beside it.
mkdir "$tmp/portable"
cp "$cli" "$tmp/portable/"
run "$tmp/portable/configurator-cli" list >/dev/null
[ -d "$tmp/portable/PROJECTS" ] || fail "portable copy: no workspace beside it"

# A user who cannot write the executable's folder: needs root to become one.
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "SKIP: the read-only case needs root and setpriv"
    exit 77
fi
chmod -R a-w "$prefix/bin"
chmod 755 "$tmp" "$prefix"
user_home=$tmp/user
mkdir "$user_home"
chown nobody "$user_home"
as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$user_home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# The probe closes the window after its first paint; its file goes where the user may write.
as_user QT_QPA_PLATFORM=offscreen CONFIGURATOR_STARTUP_PROBE="$user_home/first_paint" "$prefix/bin/configurator"
[ -s "$user_home/first_paint" ] || fail "the window never painted"
ws=$user_home/.local/share/configurator
for f in MASTER PROJECTS LANGUAGE Kestron.xml; do
    [ -e "$ws/$f" ] || fail "per-user workspace lacks $f"
done
as_user mkdir "$ws/PROJECTS/Plant"
as_user "$cli" compile Plant >/dev/null || fail "compile as a user"
[ -s "$ws/PROJECTS/Plant/bin/bank1.bin" ] || fail "compile wrote no image"
# --workspace still wins.
as_user "$cli" --workspace "$user_home/elsewhere" list >/dev/null
[ -d "$user_home/elsewhere/PROJECTS" ] || fail "--workspace ignored"
echo "install checks passed"
