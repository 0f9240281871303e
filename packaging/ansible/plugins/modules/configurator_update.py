#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: configurator_update
short_description: Compile a gateway configuration and update one device
description:
  - Runs C(configurator-cli update NAME --address ADDR --format json), which compiles the configuration,
    tests that the device answers, writes the job file and runs the updater.
  - In check mode only the pre-flight runs (C(update --dry-run)), the checks C(update-fleet) makes for a
    device, so that nothing is written, sent or started.
  - Check mode judges the images of the configuration as stored; a change that an earlier task of the same
    run would make to it is not seen.
  - Fails the host when the checks refuse the device, the device does not answer or the updater fails;
    C(rc) is then the updater's exit code when it ended with one.
  - With C(only_if_changed), the history of deployments (C(history --deployments)) decides. When the
    newest deployment to C(address) ended ok with the same option and the same images, nothing is done
    and the task reports ok.
version_added: 1.0.0
extends_documentation_fragment:
  - kestron.configurator.configurator
  - kestron.configurator.configurator.name
options:
  address:
    description: The device's numeric IPv4 address.
    type: str
    required: true
  option:
    description: 0 firmware and configuration, 1 firmware only, 2 configuration only.
    type: int
    choices: [0, 1, 2]
    default: 0
  read_back:
    description: Read the written images back from the device.
    type: bool
    default: true
  only_if_changed:
    description: Skip the device when the history shows that these images already went to it.
    type: bool
    default: false
attributes:
  check_mode:
    description: Only the pre-flight runs; no image is written and no updater starts.
    support: full
  diff_mode:
    description: There is nothing to show a difference of.
    support: none
'''

EXAMPLES = r'''
- name: Each device of the jump host, configuration only, skipping those already up to date
  kestron.configurator.configurator_update:
    name: "{{ item.configuration }}"
    address: "{{ item.address }}"
    option: 2
    only_if_changed: true
    workspace: /srv/configurator
  loop: "{{ devices }}"
'''

RETURN = r'''
bank1_sha256:
  description: SHA-256 of the bank 1 image, lower-case hexadecimal.
  returned: when the configuration compiles
  type: str
bank2_sha256:
  description: SHA-256 of the bank 2 image.
  returned: when the configuration compiles
  type: str
outcome:
  description:
    - C(ok), C(unreachable), C(updater_failed) or C(refused); in check mode C(ready), C(flagged) or C(refused);
      C(skipped) when C(only_if_changed) found the images already there.
  returned: always
  type: str
exit_code:
  description: The updater's exit code; null when it did not run or did not end normally.
  returned: always
  type: int
rc:
  description: The updater's exit code when it ended with one, else the command tool's.
  returned: on failure
  type: int
detail:
  description: Why the update did not end ok.
  returned: when there is a reason
  type: str
notes_found:
  description: The pre-flight's notes (check mode).
  returned: in check mode
  type: list
  elements: str
'''

from ansible_collections.kestron.configurator.plugins.module_utils.configurator import (
    EXIT_USAGE, run_module)

# The tool's exit codes of update: 3 no answer, 4 the address, 5 the updater.
UPDATE_CODES = (0, 1, 3, 4, 5)


def update_args(module, dry_run=False):
    p = module.params
    args = ['update', p['name'], '--address', p['address'], '--option', str(p['option'])]
    if not p['read_back']:
        args.append('--no-read-back')
    if dry_run:
        args.append('--dry-run')
    return args


def already_deployed(module, cli, images):
    """The newest deployment to the address, when it sent these images with this option and ended ok."""
    rc, history = cli.json(['history', '--deployments', '--address', module.params['address']],
                           ok_codes=(0, EXIT_USAGE))
    if rc == EXIT_USAGE:
        module.warn('the history of deployments is off: the device is updated')
        return False
    for d in history.get('deployments', []):
        if d.get('address') != module.params['address']:
            continue
        return (d.get('outcome') == 'ok' and d.get('option') == module.params['option']
                and d.get('bank1_sha256') == images.get('bank1_sha256')
                and d.get('bank2_sha256') == images.get('bank2_sha256'))
    return False


def hashes(report):
    return dict(bank1_sha256=report.get('bank1_sha256'), bank2_sha256=report.get('bank2_sha256'))


def run(module, cli):
    rc, checked = cli.json(update_args(module, dry_run=True), ok_codes=UPDATE_CODES)
    result = dict(changed=False, outcome=checked.get('outcome'), exit_code=None, **hashes(checked))
    if checked.get('outcome') == 'refused':
        module.fail_json(msg='the checks refuse the device: ' + '; '.join(checked.get('errors', [])),
                         rc=rc, **result)
    if module.params['only_if_changed'] and already_deployed(module, cli, checked):
        result['outcome'] = 'skipped'
        return result
    if module.check_mode:
        result.update(changed=True, notes_found=checked.get('notes', []))
        return result
    rc, report = cli.json(update_args(module), ok_codes=UPDATE_CODES)
    result.update(outcome=report.get('outcome'), exit_code=report.get('exit_code'), **hashes(report))
    if report.get('detail'):
        result['detail'] = report['detail']
    if report.get('outcome') != 'ok':
        exit_code = report.get('exit_code')
        module.fail_json(msg=report.get('detail') or report.get('outcome'),
                         rc=exit_code if exit_code is not None else rc, **result)
    result['changed'] = True
    return result


def main():
    options = dict(
        name=dict(type='str', required=True),
        address=dict(type='str', required=True),
        option=dict(type='int', default=0, choices=[0, 1, 2]),
        read_back=dict(type='bool', default=True),
        only_if_changed=dict(type='bool', default=False),
    )
    run_module(run, options, supports_check_mode=True)


if __name__ == '__main__':
    main()
