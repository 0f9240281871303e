# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import unittest

from ansible_collections.kestron.configurator.plugins.modules.configurator_check import main
from ansible_collections.kestron.configurator.plugins.modules.configurator_facts import main as facts_main
from ansible_collections.kestron.configurator.tests.unit.plugins.modules.cli_fixture import CliCase

WARNING = dict(code='L0101', file='ParGen.xml', severity='warning', message='expires in 20 days',
               not_after='2027-01-21T00:00:00Z', days_left=20)
SERIOUS = dict(code='V1921', file='ParGen.xml', severity='serious', message='Error NTP!!')


class CheckTest(CliCase):

    def test_findings_decide(self):
        cases = [
            ('nothing found', [], [], False, False),
            ('a warning', [], [WARNING], False, False),
            ('a warning, strict', [], [WARNING], True, True),
            ('a failing rule', [SERIOUS], [], False, True),
        ]
        for why, validation, lint, strict, failed in cases:
            with self.subTest(why):
                self.answers['check'] = dict(rc=1 if validation else 0, out=validation)
                self.answers['lint'] = dict(rc=1 if lint else 0, out=lint)
                r = self.run_module(main, dict(name='North', strict=strict, expiring=30))
                self.assertEqual(r.failed, failed, r.result)
                self.assertEqual(r.result['lint'], lint)
                self.assertFalse(r.result['changed'])
        self.assertIn('lint North --expiring 30 --format json', self.commands())

    def test_unknown_configuration_fails(self):
        self.answers['check'] = dict(rc=2, err='configuration not found: North')
        r = self.run_module(main, dict(name='North'))
        self.assertTrue(r.failed)
        self.assertEqual((r.result['msg'], r.result['rc']), ('configuration not found: North', 2))


class FactsTest(CliCase):

    def test_rows_become_facts_and_an_expiry_does_not_fail(self):
        rows = [dict(name='North', address='127.0.0.11', expiring=True), dict(name='South', expiring=False)]
        self.answers['inventory'] = dict(rc=1, out=dict(at='2027-01-01T00:00:00Z', expiring_days=30,
                                                        configurations=rows))
        r = self.run_module(facts_main, dict(expiring=30))
        self.assertFalse(r.failed, r.result)
        facts = r.result['ansible_facts']
        self.assertEqual(facts['configurator_inventory'], rows)
        self.assertEqual(facts['configurator_configurations']['North']['address'], '127.0.0.11')
        self.assertEqual(r.result['expiring_count'], 1)


if __name__ == '__main__':
    unittest.main()
