# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)
"""A stand-in for configurator-cli: answers from the table in $FAKE_CLI_ANSWERS and logs each call,
its arguments and its standard input, to $FAKE_CLI_LOG."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import os
import sys


def key(args):
    """The command and the flags that change its answer: "update --dry-run", "list"."""
    while args and args[0] == '--workspace':
        args = args[2:]
    return ' '.join([args[0]] + [a for a in args[1:] if a == '--dry-run']) if args else ''


def main():
    args = sys.argv[1:]
    stdin = '' if sys.stdin.isatty() else sys.stdin.read()
    with open(os.environ['FAKE_CLI_LOG'], 'a') as log:
        log.write(json.dumps(dict(args=args, stdin=stdin)) + '\n')
    with open(os.environ['FAKE_CLI_ANSWERS']) as f:
        answer = json.load(f).get(key(args), dict(rc=0, out=''))
    out = answer.get('out', '')
    sys.stdout.write(out if isinstance(out, str) else json.dumps(out))
    sys.stderr.write(answer.get('err', ''))
    sys.exit(answer.get('rc', 0))


if __name__ == '__main__':
    main()
