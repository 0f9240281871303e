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
    share/configurator/configurator-cli.installed share/configurator/LANGUAGE/German.lng share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app_id.svg \
    share/doc/configurator/copyright share/doc/configurator-cli/changelog.gz \
    share/man/man1/configurator.1.gz share/man/man1/configurator-cli.1.gz \
    share/bash-completion/completions/configurator share/bash-completion/completions/configurator-cli; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null || fail "metainfo"
# Each icon is as large as its folder says: PNG width and height, big-endian at bytes 16-23.
for px in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${px}x$px/apps/$app_id.png
    [ -e "$icon" ] || fail "not installed: $icon"
    size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$size" = "${px}x$px" ] || fail "icon of ${px}x$px is $size"
done
grep -q 'compile NAME' <(gzip -dc "$prefix/share/man/man1/configurator-cli.1.gz") || fail "man page lacks the commands"

# The two packages: each file in exactly one of them, and the command tool's without windows.
for component in cli desktop Unspecified; do
    cmake --install "$build" --prefix "$tmp/$component" --component "$component" >/dev/null
done
[ ! -e "$tmp/Unspecified" ] || fail "installed in no package: $(cd "$tmp/Unspecified" && find . -type f)"
in_both=$(comm -12 <(cd "$tmp/cli" && find . -type f | sort) <(cd "$tmp/desktop" && find . -type f | sort))
[ -z "$in_both" ] || fail "in both packages: $in_both"
[ -x "$tmp/cli/bin/configurator-cli" ] && [ ! -e "$tmp/cli/bin/configurator" ] || fail "the command tool's package"
[ -e "$tmp/cli/share/configurator/LANGUAGE/German.lng" ] || fail "the command tool's package lacks German"
[ -e "$tmp/desktop/share/applications/$app_id.desktop" ] || fail "the windows' package lacks the entry"

# An installed copy uses the user's folder, even when run by root (who may write bin/).
home=$tmp/home
mkdir "$home"
run() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
# So does the command tool installed alone, without the desktop entry.
run "$tmp/cli/bin/configurator-cli" create Alone >/dev/null || fail "create with the command tool alone"
[ -d "$home/.local/share/configurator/PROJECTS/Alone" ] || fail "the command tool alone: no per-user workspace"
for f in MASTER PROJECTS LANGUAGE; do
    [ ! -e "$tmp/cli/bin/$f" ] || fail "the command tool alone wrote $f into bin/"
done
rm -rf "$home/.local"

cli=$prefix/bin/configurator-cli
[ "$("$cli" --version)" = "configurator-cli (Configurator CX40918) $version" ] || fail "version"
# ldd's output is taken whole first: grep -q stops reading at its match, and under
# pipefail the writer's broken pipe would fail the line at random.
cli_links=$(ldd "$cli")
if grep -Eq 'libQt6(Gui|Widgets|Network)|libcrypto' <<<"$cli_links"; then
    fail "configurator-cli links Qt Gui, Widgets, Network or libcrypto"
fi
# libcrypto comes with the certificate module, in the command tool's package.
module=$(cd "$tmp/cli" && find . -name configurator-certificates.so)
[ -n "$module" ] && grep -q libcrypto <<<"$(ldd "$tmp/cli/$module")" || fail "the certificate module: '$module'"

run "$cli" list >/dev/null
[ -d "$home/.local/share/configurator/PROJECTS" ] || fail "installed copy: no per-user workspace"
# The installed tool finds its certificate module.
run "$cli" create Checked >/dev/null
run "$cli" lint Checked >"$tmp/lint" 2>&1 || [ $? -eq 1 ] || fail "lint of the installed copy: $(cat "$tmp/lint")"
[ ! -e "$prefix/bin/PROJECTS" ] || fail "installed copy wrote into bin/"

# What the user's folder lacks is found in the system-wide data folder; the user's own wins.
mkdir -p "$prefix/share/configurator/LANGUAGE"
printf 'STR0000 = system-wide\r\n' >"$prefix/share/configurator/LANGUAGE/Deutsch.lng"
# The whole output into a file: a reader that stops early would break the pipe.
german() { run "$cli" texts --language Deutsch >"$tmp/texts" && head -1 "$tmp/texts"; }
[[ "$(german)" == *system-wide* ]] || fail "system-wide language file not used"
printf 'STR0000 = users-own\r\n' >"$home/.local/share/configurator/LANGUAGE/Deutsch.lng"
[[ "$(german)" == *users-own* ]] || fail "the user's language file does not win"
# The German that ships, from the system-wide folder.
run "$cli" texts --language German >"$tmp/texts" && grep -q 'Schritt 1' "$tmp/texts" || fail "the shipped German is not used"

# Completion: commands and configuration names, answered by the tool itself.
mkdir -p "$tmp/ws/PROJECTS/Plant"
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _configurator; echo "${COMPREPLY[*]}"' \
        _ "$prefix/share/bash-completion/completions/configurator-cli" "$@"
}
touch "$tmp/ws/fleet.csv"
expect_completion() {
    local expected=$1
    shift
    [ "$(complete_words "$cli" "$@")" = "$expected" ] || fail "completion of '$*': '$(complete_words "$cli" "$@")'"
}
expect_completion compile comp
expect_completion update-fleet update-f
expect_completion create cre
expect_completion duplicate dup
expect_completion Plant --workspace "$tmp/ws" check Pl
expect_completion Plant --workspace "$tmp/ws" diff Plant Pl
expect_completion Plant --workspace "$tmp/ws" duplicate Pl
# NEW and create's NAME are new names: nothing to offer.
expect_completion "" --workspace "$tmp/ws" duplicate Plant ''
expect_completion "" --workspace "$tmp/ws" create ''
expect_completion "0 1 2" update Plant --option ''
expect_completion "text json" diff Plant Plant --format ''
expect_completion "--images --format --help" diff Plant Plant --
expect_completion "--dry-run --strict --report --retry-failed --help" update-fleet fleet.csv --
# The fleet file and the reports are files, not configurations.
expect_completion "$tmp/ws/fleet.csv" update-fleet "$tmp/ws/fl"
expect_completion "$tmp/ws/fleet.csv" update-fleet f.csv --retry-failed "$tmp/ws/fl"

# A portable copy in a writable folder keeps its files beside it.
mkdir "$tmp/portable"
cp "$cli" "$tmp/portable/"
run "$tmp/portable/configurator-cli" list >/dev/null
[ -d "$tmp/portable/PROJECTS" ] || fail "portable copy: no workspace beside it"
# Copied without its modules, it compiles and checks a configuration without TLS, and says plainly
# what it cannot check once a key is set.
portable() { run "$tmp/portable/configurator-cli" "$@"; }
portable create Lone >/dev/null && portable compile Lone >/dev/null || fail "the lone copy does not compile"
portable lint Lone >"$tmp/lint" 2>&1 || fail "lint without the module, no TLS: exit $?, $(cat "$tmp/lint")"
printf '<Par_Gen><TLS_Server_Key>a key</TLS_Server_Key></Par_Gen>' >"$tmp/portable/PROJECTS/Lone/ParGen.xml"
status=0
portable lint Lone 2>"$tmp/lint" >/dev/null || status=$?
[ $status -eq 2 ] && grep -q "the module configurator-certificates is not installed" "$tmp/lint" ||
    fail "lint without the module, a key set: exit $status, $(cat "$tmp/lint")"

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
