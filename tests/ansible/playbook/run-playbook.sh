#!/usr/bin/env bash
# run-playbook.sh PART CLI TMP: site.yml over three hosts of this machine (ansible_connection
# local), each with a workspace of its own and a stand-in updater; their devices are loopback
# addresses only. The collection is already in TMP/collections (run.sh).
set -euo pipefail
part=$1
cli=$2
tmp=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

# The tool tests reachability with ICMP echo, which an unprivileged user may not be allowed to send.
ws0=$tmp/probe
mkdir -p "$ws0"
"$cli" --workspace "$ws0" create Probe >/dev/null
probe=$("$cli" --workspace "$ws0" update Probe --address 127.0.0.1 --format json 2>&1 || true)
case $probe in *'"reachable": false'* | *"could not be sent"*) skip "no ICMP echo on this system" ;; esac

if [ "$part" = only-if-changed ] && [ "$("$cli" history --deployments >/dev/null 2>&1; echo $?)" = 2 ]; then
    skip "this build of the command tool keeps no history of deployments"
fi
have_inventory=false
"$cli" help inventory >/dev/null 2>&1 && have_inventory=true

secret=vaulted-Pa55word-$$
run=$tmp/run
mkdir -p "$run"
cp "$here/site.yml" "$here/ParGen.xml" "$run/"
printf 'vault_key_password: %s\n' "$secret" >"$run/secrets.yml"
echo "test vault password" >"$tmp/vault-password"
ansible-vault encrypt --vault-password-file "$tmp/vault-password" "$run/secrets.yml" >/dev/null
grep -q "$secret" "$run/secrets.yml" && fail "the vault file is not encrypted"

# host: configuration, then its devices; 127.0.0.21's updater fails.
hosts="north:North:127.0.0.11,127.0.0.12 south:South:127.0.0.21,127.0.0.22 east:East:127.0.0.31"
inventory=$run/inventory.yml
{
    echo "jump_hosts:"
    echo "  vars: {ansible_connection: local, ansible_python_interpreter: $python, cli: '$cli', have_inventory: $have_inventory}"
    echo "  hosts:"
    for h in $hosts; do
        IFS=: read -r name configuration devices <<<"$h"
        ws=$tmp/ws/$name
        mkdir -p "$ws/MASTER"
        echo firmware >"$ws/MASTER/Sim40918.sim"
        # Logs "address start end" of each run; sleeps so that runs of the hosts can overlap.
        cat >"$ws/Ethernet_Update" <<UPDATER
#!/bin/sh
address=\$(grep -o '<IP_Address_Dev>[^<]*' '$ws/Ethernet_Update.xml' | sed 's/.*>//')
start=\$(date +%s.%N)
sleep 1
echo "\$address \$start \$(date +%s.%N)" >>'$ws/updater.log'
[ "\$address" != 127.0.0.21 ] || exit 3
UPDATER
        chmod +x "$ws/Ethernet_Update"
        echo "    $name: {workspace: '$ws', configuration: $configuration, devices: [${devices//,/, }]}"
    done
} >"$inventory"

playbook() { # label, then ansible-playbook's options; the output goes to TMP/label.out
    local label=$1
    shift
    local t0=$SECONDS
    (cd "$run" && ansible-playbook -i "$inventory" --forks 3 --vault-password-file "$tmp/vault-password" \
        site.yml "$@") >"$tmp/$label.out" 2>&1 || true
    echo "$label: $((SECONDS - t0)) s"
    grep -q "$secret" "$tmp/$label.out" && fail "$label: the secret is in Ansible's output"
    return 0
}
# stats LABEL HOST...: "HOST=changed/failed" of each host, from the run's recap
stats() {
    local label=$1 h
    shift
    for h in "$@"; do
        sed -n "s/^$h *: .* changed=\([0-9]*\) .* failed=\([0-9]*\) .*/$h=\1\/\2/p" "$tmp/$label.out"
    done | paste -sd' '
}
runs() { cat "$tmp"/ws/*/updater.log 2>/dev/null | wc -l; }
expect_stats() { # label expected
    local got
    got=$(stats "$1" north south east)
    [ "$got" = "$2" ] || { cat "$tmp/$1.out" >&2; fail "$1: changed/failures $got, expected $2"; }
}

reason=()
[ "$part" = playbook ] || reason=(-e "change_reason='change window 42'")
playbook first "${reason[@]}"
# Tasks that changed: the configuration and the updates. South fails at 127.0.0.21 but goes on to .22.
expect_stats first "north=2/0 south=1/1 east=2/0"
for d in 127.0.0.11 127.0.0.12 127.0.0.21 127.0.0.22 127.0.0.31; do
    grep -q "^$d " "$tmp"/ws/*/updater.log || fail "first: no update of $d"
done
grep -q '<TLS_Server_Key_Password>'"$secret"'<' "$tmp/ws/north/PROJECTS/North/ParGen.xml" ||
    fail "first: the vault's password is not stored"
# The hosts ran side by side: every host's first update started before any ended.
"$python" - "$tmp"/ws/*/updater.log <<'PY' || fail "first: the hosts did not run in parallel"
import sys
first = [open(p).readline().split() for p in sys.argv[1:]]
assert max(float(f[1]) for f in first) < min(float(f[2]) for f in first), first
PY

if [ "$part" = playbook ]; then
    before=$(runs)
    stored=$(cat "$tmp/ws/north/PROJECTS/North/ParGen.xml")
    playbook check --check --diff -e poll_time=2000
    # Nothing fails, runs or is stored. Whether the updates count as changes depends on the history:
    # check mode judges the images of the configuration as stored.
    got=$(stats check north south east | sed 's/=[0-9]*\//=/g')
    [ "$got" = "north=0 south=0 east=0" ] || { cat "$tmp/check.out" >&2; fail "check: failures $got"; }
    [ "$(runs)" = "$before" ] || fail "check mode started the updater"
    [ "$(cat "$tmp/ws/north/PROJECTS/North/ParGen.xml")" = "$stored" ] || fail "check mode stored a file"
    grep -q 'NTP poll time' "$tmp/check.out" || fail "check: diff mode shows no difference"
else
    "$cli" --workspace "$tmp/ws/north" history North --format json | grep -q 'change window 42' ||
        fail "first: the history does not keep the reason"
    before=$(runs)
    playbook second
    # Only South's failed device goes again (and fails again).
    expect_stats second "north=0/0 south=0/1 east=0/0"
    [ "$(runs)" = $((before + 1)) ] || fail "second: $(($(runs) - before)) updates, expected 1"
fi
echo "ok"
