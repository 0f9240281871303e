#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: configurator_config
short_description: Make sure a gateway configuration exists with the given files or settings
description:
  - Creates the configuration C(name) in the host's workspace when it is missing, then stores the given
    files through C(configurator-cli import-files), which runs the editors' checks and saves through the
    editors' save path, so that the history records the change.
  - Reports changed only when a stored file's bytes change.
  - In check mode nothing is created or written; in diff mode the lines of C(configurator-cli diff) are
    shown for what the device would get differently.
version_added: 1.0.0
extends_documentation_fragment:
  - kestron.configurator.configurator
  - kestron.configurator.configurator.name
options:
  pargen:
    description: Path on the managed host of a C(ParGen.xml) to store.
    type: path
  variables:
    description: Path on the managed host of an C(IEC61850_Variables.xml) to store.
    type: path
  known_certs:
    description: Path on the managed host of a C(TLS_Known_Cert.xml) to store.
    type: path
  pargen_content:
    description:
      - The text of a C(ParGen.xml), for a file kept on the controller (C(lookup('file', ...))).
      - Mutually exclusive with C(pargen).
    type: str
  variables_content:
    description: The text of an C(IEC61850_Variables.xml); mutually exclusive with C(variables).
    type: str
  known_certs_content:
    description: The text of a C(TLS_Known_Cert.xml); mutually exclusive with C(known_certs).
    type: str
  settings:
    description:
      - Elements of C(ParGen.xml) to set, by element name, on top of C(pargen) or C(pargen_content), or
        else of the configuration's stored C(ParGen.xml) (which needs C(workspace)).
    type: dict
  reason:
    description:
      - Why, kept with the change in the history of the configuration's files (C(--reason)); for a build of
        the tool that keeps the history.
    type: str
  secret_settings:
    description:
      - Like C(settings), for secrets such as C(TLS_Server_Key_Password) and C(TLS_Server_Key), usually
        from Ansible Vault. They reach C(configurator-cli) on standard input only and are never logged.
    type: dict
attributes:
  check_mode:
    description: Nothing is created or written (C(import-files --dry-run)).
    support: full
  diff_mode:
    description: Shows the lines of C(configurator-cli diff) for what the device would get differently.
    support: full
'''

EXAMPLES = r'''
- name: Substation North's configuration, from files kept beside the playbook
  kestron.configurator.configurator_config:
    name: Substation North
    workspace: /srv/configurator
    pargen_content: "{{ lookup('file', 'north/ParGen.xml') }}"
    variables_content: "{{ lookup('file', 'north/IEC61850_Variables.xml') }}"

- name: The key's password from the vault
  kestron.configurator.configurator_config:
    name: Substation North
    workspace: /srv/configurator
    settings:
      TLS_Server_Enable: "1"
    secret_settings:
      TLS_Server_Key_Password: "{{ vault_north_key_password }}"
'''

RETURN = r'''
created:
  description: Whether the configuration was created (or would be, in check mode).
  returned: always
  type: bool
files:
  description: Each given file and whether its stored bytes changed.
  returned: always
  type: list
  elements: dict
  sample: [{"file": "ParGen.xml", "changed": true}]
differences:
  description: What the device gets differently, as C(configurator-cli diff --format json) lists it.
  returned: always
  type: list
  elements: dict
findings:
  description: The rules that refused the files, as C(configurator-cli check --format json) lists them.
  returned: on failure
  type: list
  elements: dict
'''

import os
import shutil
import tempfile
from xml.etree import ElementTree

from ansible.module_utils.common.text.converters import to_bytes, to_native
from ansible_collections.kestron.configurator.plugins.module_utils.configurator import (
    EXIT_FAILED, finding_lines, run_module)

FILES = (('pargen', '--pargen'), ('variables', '--variables'), ('known_certs', '--known-certs'))


def stored_pargen(module):
    workspace = module.params['workspace']
    if not workspace:
        module.fail_json(msg='settings without pargen or pargen_content need workspace, to read the stored '
                             'ParGen.xml')
    path = os.path.join(workspace, 'PROJECTS', module.params['name'], 'ParGen.xml')
    if not os.path.exists(path):
        return b'<Par_Gen/>'
    with open(path, 'rb') as f:
        return f.read()


def with_settings(base, settings):
    """base (ParGen.xml bytes) with the settings' elements set."""
    root = ElementTree.fromstring(base)
    for element, value in settings.items():
        child = root.find(element)
        if child is None:
            child = ElementTree.SubElement(root, element)
        child.text = to_native(value)
    return ElementTree.tostring(root, encoding='utf-8')


def pargen_bytes(module, given_path):
    """The ParGen.xml to store when settings are given, else None."""
    settings = dict(module.params['settings'] or {})
    settings.update(module.params['secret_settings'] or {})
    if not settings:
        return None
    if given_path:
        with open(given_path, 'rb') as f:
            base = f.read()
    elif module.params['pargen_content'] is not None:
        base = to_bytes(module.params['pargen_content'])
    else:
        base = stored_pargen(module)
    return with_settings(base, settings)


def import_arguments(module, scratch):
    """import-files' options, and what goes to standard input: a ParGen.xml with secrets never
    lands in a file of its own nor on the command line."""
    args, data = [], None
    for option, flag in FILES:
        path = module.params[option]
        content = module.params[option + '_content']
        if option == 'pargen':
            built = pargen_bytes(module, path)
            if built is not None:
                if module.params['secret_settings']:
                    args += [flag, '/dev/stdin']
                    data = built
                    continue
                path, content = None, built
        if content is not None:
            path = os.path.join(scratch, option + '.xml')
            with open(path, 'wb') as f:
                f.write(to_bytes(content))
        if path:
            args += [flag, path]
    return args, data


def reason(module):
    return ['--reason', module.params['reason']] if module.params['reason'] else []


def run(module, cli):
    name = module.params['name']
    result = dict(changed=False, created=False, files=[], differences=[])
    if name not in cli.configurations():
        result['created'] = result['changed'] = True
        if module.check_mode:
            # Nothing to compare against until it exists.
            return result
        cli.run(['create', name] + reason(module))
    scratch = tempfile.mkdtemp()
    try:
        args, data = import_arguments(module, scratch)
        if not args:
            return result
        args += ['--dry-run'] if module.check_mode else reason(module)
        rc, out = cli.json(['import-files', name] + args, ok_codes=(0, EXIT_FAILED), data=data)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    result['files'] = out.get('files', [])
    result['differences'] = out.get('differences', [])
    if rc == EXIT_FAILED:
        module.fail_json(msg='the files do not pass the checks: ' + '; '.join(finding_lines(out['findings'])),
                         findings=out['findings'], **result)
    result['changed'] = result['changed'] or out.get('changed', False)
    if module._diff and result['differences']:
        result['diff'] = dict(before_header=name, after_header=name,
                              prepared='\n'.join(d.get('text', '') for d in result['differences']) + '\n')
    return result


def main():
    options = dict(
        name=dict(type='str', required=True),
        pargen=dict(type='path'),
        variables=dict(type='path'),
        known_certs=dict(type='path'),
        pargen_content=dict(type='str'),
        variables_content=dict(type='str'),
        known_certs_content=dict(type='str'),
        settings=dict(type='dict'),
        secret_settings=dict(type='dict', no_log=True),
        reason=dict(type='str'),
    )
    run_module(run, options, supports_check_mode=True,
               mutually_exclusive=[('pargen', 'pargen_content'), ('variables', 'variables_content'),
                                   ('known_certs', 'known_certs_content')])


if __name__ == '__main__':
    main()
