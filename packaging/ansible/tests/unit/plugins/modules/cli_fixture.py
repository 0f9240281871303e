# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)
"""Runs a module's main() against the stand-in command tool and returns what it reported."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import os
import shutil
import sys
import tempfile
import unittest

from ansible.module_utils import basic
from ansible.module_utils.common.text.converters import to_bytes

FAKE_CLI = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fake_cli.py')


class ModuleExit(Exception):
    def __init__(self, failed, result):
        super(ModuleExit, self).__init__(result.get('msg', ''))
        self.failed = failed
        self.result = result


def exit_json(self, **result):
    raise ModuleExit(False, result)


def fail_json(self, **result):
    raise ModuleExit(True, result)


class CliCase(unittest.TestCase):
    """Each test gets an answer table and a log of the stand-in's calls."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.answers = {}
        self.environ = dict(FAKE_CLI_LOG=os.path.join(self.dir, 'calls.log'),
                            FAKE_CLI_ANSWERS=os.path.join(self.dir, 'answers.json'))
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        os.environ.update(self.environ)
        # Run by this Python, whatever python the system names.
        self.cli = os.path.join(self.dir, 'configurator-cli')
        with open(self.cli, 'w') as f:
            f.write('#!/bin/sh\nexec "%s" "%s" "$@"\n' % (sys.executable, FAKE_CLI))
        os.chmod(self.cli, 0o700)
        for name, stub in (('exit_json', exit_json), ('fail_json', fail_json)):
            original = getattr(basic.AnsibleModule, name)
            setattr(basic.AnsibleModule, name, stub)
            self.addCleanup(setattr, basic.AnsibleModule, name, original)

    def run_module(self, main, args, check_mode=False, diff=False):
        with open(self.environ['FAKE_CLI_ANSWERS'], 'w') as f:
            json.dump(self.answers, f)
        args = dict(args, executable=self.cli, _ansible_check_mode=check_mode, _ansible_diff=diff,
                    _ansible_remote_tmp=self.dir, _ansible_keep_remote_files=False)
        basic._ANSIBLE_ARGS = to_bytes(json.dumps(dict(ANSIBLE_MODULE_ARGS=args)))
        try:
            main()
        except ModuleExit as e:
            return e
        self.fail('the module ended without exit_json or fail_json')

    def calls(self):
        path = self.environ['FAKE_CLI_LOG']
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [json.loads(line) for line in f]

    def commands(self):
        return [' '.join(c['args']) for c in self.calls()]
