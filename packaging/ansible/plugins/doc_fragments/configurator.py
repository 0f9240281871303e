# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # What every module passes to the command tool.
    DOCUMENTATION = r'''
options:
  executable:
    description: The command tool on the managed host.
    type: str
    default: configurator-cli
  workspace:
    description: The tool's folder on the managed host (C(--workspace)); the tool's default when unset.
    type: path
author:
  - Configurator developers (!UNKNOWN)
'''

    # The modules that work on one configuration.
    NAME = r'''
options:
  name:
    description: The configuration's name.
    type: str
    required: true
'''

    # The modules that change nothing, whatever the mode.
    READ_ONLY = r'''
attributes:
  check_mode:
    description: Runs in check mode as it runs otherwise, since it changes nothing.
    support: full
  diff_mode:
    description: There is nothing to show a difference of.
    support: none
'''
