#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: configurator_check
short_description: Check a gateway configuration and fail the host on serious findings
description:
  - Runs C(configurator-cli check NAME --all) and C(configurator-cli lint NAME), both with C(--format json),
    and returns their findings as data.
  - Fails the host when any finding is serious (with C(strict), on warnings too). Never changes anything.
version_added: 1.0.0
extends_documentation_fragment:
  - kestron.configurator.configurator
  - kestron.configurator.configurator.read_only
  - kestron.configurator.configurator.name
options:
  expiring:
    description: Warn of certificates that expire within this many days (C(lint --expiring)).
    type: int
  at:
    description: Judge certificate dates at this date instead of now (C(lint --at), for example C(2027-03-01)).
    type: str
  strict:
    description: Fail on warnings too.
    type: bool
    default: false
'''

EXAMPLES = r'''
- name: Nothing serious, and no certificate expiring within 30 days
  kestron.configurator.configurator_check:
    name: Substation North
    workspace: /srv/configurator
    expiring: 30
    strict: true
  register: checked
'''

RETURN = r'''
validation:
  description: The failing rules, as C(check --all --format json) prints them.
  returned: always
  type: list
  elements: dict
  sample: [{"code": "V1921", "file": "ParGen.xml", "severity": "serious", "where": "NTP_Poll_Time",
            "text": "Error NTP!! Poll Time must be between 0 and 10000000 seconds",
            "message": "Error NTP!! Poll Time must be between 0 and 10000000 seconds"}]
lint:
  description: What lint found, most serious first, as C(lint --format json) prints it.
  returned: always
  type: list
  elements: dict
serious:
  description: How many findings are serious.
  returned: always
  type: int
warnings_found:
  description: How many findings are warnings.
  returned: always
  type: int
'''

from ansible_collections.kestron.configurator.plugins.module_utils.configurator import (
    EXIT_FAILED, finding_lines, run_module, serious)


def run(module, cli):
    name = module.params['name']
    validation = cli.json(['check', name, '--all'], ok_codes=(0, EXIT_FAILED))[1]
    lint_args = ['lint', name]
    if module.params['expiring'] is not None:
        lint_args += ['--expiring', str(module.params['expiring'])]
    if module.params['at']:
        lint_args += ['--at', module.params['at']]
    lint = cli.json(lint_args, ok_codes=(0, EXIT_FAILED))[1]
    found = validation + lint
    bad = serious(found)
    result = dict(changed=False, validation=validation, lint=lint, serious=len(bad),
                  warnings_found=len(found) - len(bad))
    failing = found if module.params['strict'] else bad
    if failing:
        module.fail_json(msg='; '.join(finding_lines(failing)), **result)
    return result


def main():
    options = dict(
        name=dict(type='str', required=True),
        expiring=dict(type='int'),
        at=dict(type='str'),
        strict=dict(type='bool', default=False),
    )
    run_module(run, options, supports_check_mode=True)


if __name__ == '__main__':
    main()
