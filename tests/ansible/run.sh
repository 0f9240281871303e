#!/usr/bin/env bash
# run.sh PART CLI: one part of the collection's tests against the command tool CLI as built.
#   sanity           ansible-test sanity (validate-modules, pep8 and yamllint from Debian's packages, as
#                    ansible-test would fetch theirs from the network) and ansible-doc of each module
#   units            the modules' unit tests, against a stand-in command tool
#   playbook         check mode, then a run over three hosts in parallel with one failing device
#   only-if-changed  a run, then a second one that finds every image already deployed
# Exit 77 (skipped) when what the part needs is missing.
set -euo pipefail
part=$1
cli=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
collection=$(cd "$here/../../packaging/ansible" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v ansible-playbook >/dev/null || skip "ansible-core is not installed (scripts/setup installs it)"
# Debian's ansible-core is a package of the system's Python, whatever python3 comes first.
python=/usr/bin/python3
"$python" -c 'import ansible' 2>/dev/null || python=$(head -1 "$(command -v ansible-playbook)" | sed 's/^#! *//; s/ .*//')

tmp=$(mktemp -d)
trap '[ -n "${KEEP_TEST_FILES:-}" ] || rm -rf "$tmp"' EXIT
# ansible-test and the modules find the collection by this path only.
layout=$tmp/collections/ansible_collections/kestron/configurator
mkdir -p "$(dirname "$layout")"
cp -r "$collection" "$layout"
export HOME=$tmp/home ANSIBLE_COLLECTIONS_PATH=$tmp/collections ANSIBLE_LOCAL_TEMP=$tmp/ansible-local \
    ANSIBLE_REMOTE_TEMP=$tmp/ansible-remote ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
mkdir -p "$HOME"

case $part in
sanity)
    command -v ansible-test >/dev/null || skip "ansible-test is not installed"
    for m in voluptuous pycodestyle yamllint; do
        "$python" -c "import $m" 2>/dev/null || skip "$m is not installed (scripts/setup installs it)"
    done
    # These need a virtual environment filled from the network; the rest run as installed.
    needs_download=(ansible-doc changelog import pep8 pylint runtime-metadata validate-modules yamllint pslint)
    skips=()
    for t in "${needs_download[@]}"; do skips+=(--skip-test "$t"); done
    version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
    (cd "$layout" && git init -q . && git add -A && ansible-test sanity --color no --python "$version" "${skips[@]}") ||
        fail "ansible-test sanity"
    # Three of them run here from Debian's packages instead, as ansible-test runs them.
    tools=/usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity
    cd "$layout"
    found=$(PYTHONPATH=$tools/validate-modules:$tmp/collections "$python" "$tools/validate-modules/validate.py" \
        --arg-spec --collection ansible_collections/kestron/configurator --collection-version 1.0.0 \
        --plugin-type module plugins/modules/*.py 2>&1 | grep -v missing-gplv3-license || true)
    [ -z "$found" ] || fail "validate-modules: $found"
    "$python" -m pycodestyle --max-line-length 160 --config /dev/null \
        --ignore "$(grep -v '^#' "$tools/pep8/current-ignore.txt" | paste -sd,)" $(find . -name '*.py') ||
        fail "pep8"
    # Read whole: a reader that stops at the first match breaks the linter's pipe.
    linted=$("$python" "$tools/yamllint/yamllinter.py" galaxy.yml meta/runtime.yml plugins/*/*.py) || fail "yamllint"
    "$python" -c 'import json, sys; r = json.loads(sys.argv[1]); sys.exit(1 if r.get("messages") else 0)' "$linted" ||
        fail "yamllint: $linted"
    for m in "$layout"/plugins/modules/*.py; do
        name=kestron.configurator.$(basename "$m" .py)
        ansible-doc "$name" | grep -q "^OPTIONS" || fail "ansible-doc $name"
        ansible-doc --json "$name" | "$python" -c 'import json, sys; d = json.load(sys.stdin); [m] = d.values(); assert m["examples"] and m["return"], "no EXAMPLES or RETURN"' ||
            fail "ansible-doc $name: examples and return values"
    done
    [ "$(ansible-doc -l kestron.configurator | wc -l)" -eq "$(ls "$layout"/plugins/modules/*.py | wc -l)" ] ||
        fail "ansible-doc -l does not list every module"
    ;;
units)
    cd "$tmp/collections"
    tests=()
    for t in "$layout"/tests/unit/plugins/modules/test_*.py; do
        tests+=(ansible_collections.kestron.configurator.tests.unit.plugins.modules.$(basename "$t" .py))
    done
    PYTHONPATH=$tmp/collections "$python" -m unittest -v "${tests[@]}"
    ;;
playbook | only-if-changed)
    exec bash "$here/playbook/run-playbook.sh" "$part" "$cli" "$tmp"
    ;;
*)
    fail "unknown part $part"
    ;;
esac
