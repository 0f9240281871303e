# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)
"""Runs configurator-cli for the modules: JSON output only, secrets through standard input."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json

from ansible.module_utils.basic import AnsibleModule

# Exit codes of the command tool.
EXIT_OK = 0
EXIT_FAILED = 1
EXIT_USAGE = 2

COMMON_ARGUMENT_SPEC = dict(
    executable=dict(type='str', default='configurator-cli'),
    workspace=dict(type='path'),
)


class CliError(Exception):
    """The tool could not do what was asked: its exit code and what it said."""

    def __init__(self, message, rc=None, stdout='', stderr='', cmd=None):
        super(CliError, self).__init__(message)
        self.message = message
        self.rc = rc
        self.stdout = stdout
        self.stderr = stderr
        self.cmd = cmd

    def fail(self, module, **extra):
        module.fail_json(msg=self.message, rc=self.rc, stdout=self.stdout, stderr=self.stderr,
                         cmd=self.cmd, **extra)


class Cli(object):
    """One managed host's configurator-cli, with its workspace."""

    def __init__(self, module):
        self.module = module
        self.executable = module.params['executable']
        self.workspace = module.params.get('workspace')

    def command(self, args):
        cmd = [self.module.get_bin_path(self.executable, required=True)]
        if self.workspace:
            cmd += ['--workspace', self.workspace]
        return cmd + list(args)

    def run(self, args, ok_codes=(EXIT_OK,), data=None, environ=None):
        """Runs the tool; returns (rc, stdout, stderr). Secrets go in data (standard input) or
        environ, never in args, which Ansible may log."""
        cmd = self.command(args)
        rc, out, err = self.module.run_command(cmd, data=data, binary_data=data is not None,
                                               environ_update=environ or {})
        if rc not in ok_codes:
            raise CliError(err.strip() or 'configurator-cli ended with exit code %d' % rc,
                           rc=rc, stdout=out, stderr=err, cmd=cmd)
        return rc, out, err

    def json(self, args, ok_codes=(EXIT_OK,), data=None, environ=None):
        """Runs a command with --format json; returns (rc, parsed output), the output None when a
        command that failed as allowed printed nothing."""
        rc, out, err = self.run(list(args) + ['--format', 'json'], ok_codes, data, environ)
        if rc != EXIT_OK and not out.strip():
            return rc, None
        try:
            return rc, json.loads(out)
        except ValueError:
            raise CliError(err.strip() or 'configurator-cli printed no JSON', rc=rc, stdout=out, stderr=err,
                           cmd=self.command(args))

    def configurations(self):
        """The names of the host's configurations."""
        return self.run(['list'])[1].splitlines()


def run_module(run, options, **kwargs):
    """A module of its own options and the common ones: reports what run(module, cli) returns, or
    fails with what the tool said."""
    module = AnsibleModule(argument_spec=dict(COMMON_ARGUMENT_SPEC, **options), **kwargs)
    try:
        module.exit_json(**run(module, Cli(module)))
    except CliError as e:
        e.fail(module)


def serious(findings):
    return [f for f in findings if f.get('severity') == 'serious']


def finding_lines(findings):
    return ['%s  %s: %s' % (f.get('code', ''), f.get('file', ''), f.get('message') or f.get('text', ''))
            for f in findings]
