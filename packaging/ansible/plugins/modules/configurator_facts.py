#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: configurator_facts
short_description: The host's gateway configurations as facts
description:
  - Runs C(configurator-cli inventory --format json) and sets its rows as facts, one per configuration, with its
    device address, TLS, the certificates' subjects and expiry, and the hashes of its compiled images.
  - An expiry within C(expiring) days does not fail the task; the rows say which expire.
version_added: 1.0.0
extends_documentation_fragment:
  - kestron.configurator.configurator
  - kestron.configurator.configurator.read_only
options:
  expiring:
    description: Mark the configurations whose certificates expire within this many days.
    type: int
  at:
    description: Judge the dates at this time instead of now (for example C(2027-03-01)).
    type: str
attributes:
  facts:
    description: Sets C(configurator_inventory), C(configurator_configurations) and C(configurator_inventory_at).
    support: full
'''

EXAMPLES = r'''
- name: What each jump host holds
  kestron.configurator.configurator_facts:
    workspace: /srv/configurator
    expiring: 60

- name: The configurations whose certificates expire soon
  ansible.builtin.debug:
    msg: "{{ configurator_inventory | selectattr('expiring') | map(attribute='name') | list }}"
'''

RETURN = r'''
ansible_facts:
  description: The facts set.
  returned: always
  type: dict
  contains:
    configurator_inventory:
      description:
        - The rows of C(inventory --format json), one per configuration, with the keys it prints (C(name),
          C(error), C(address), C(port), C(tls), C(server_subject), C(server_not_after), C(server_days_left),
          C(root_not_after), C(bank1_sha256), C(bank2_sha256), C(earliest_not_after), C(expiring) and more).
      type: list
      elements: dict
    configurator_configurations:
      description: The same rows by configuration name.
      type: dict
    configurator_inventory_at:
      description: The time the dates were judged at.
      type: str
expiring_count:
  description: How many configurations expire within C(expiring) days.
  returned: always
  type: int
'''

from ansible_collections.kestron.configurator.plugins.module_utils.configurator import (
    EXIT_FAILED, run_module)


def run(module, cli):
    args = ['inventory']
    if module.params['expiring'] is not None:
        args += ['--expiring', str(module.params['expiring'])]
    if module.params['at']:
        args += ['--at', module.params['at']]
    # Exit 1 only says that something expires: the rows say what.
    inventory = cli.json(args, ok_codes=(0, EXIT_FAILED))[1]
    rows = inventory.get('configurations', [])
    facts = dict(configurator_inventory=rows,
                 configurator_configurations=dict((r.get('name'), r) for r in rows),
                 configurator_inventory_at=inventory.get('at'))
    return dict(changed=False, ansible_facts=facts,
                expiring_count=len([r for r in rows if r.get('expiring')]))


def main():
    options = dict(expiring=dict(type='int'), at=dict(type='str'))
    run_module(run, options, supports_check_mode=True)


if __name__ == '__main__':
    main()
