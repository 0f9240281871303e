# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import unittest

from ansible.module_utils.common.warnings import get_warning_messages

from ansible_collections.kestron.configurator.plugins.modules.configurator_update import main
from ansible_collections.kestron.configurator.tests.unit.plugins.modules.cli_fixture import CliCase

ADDRESS = '127.0.0.11'
IMAGES = dict(bank1_sha256='a' * 64, bank2_sha256='b' * 64)
ARGS = dict(name='North', address=ADDRESS, option=2)


def deployment(outcome='ok', option=2, **images):
    d = dict(time='2027-01-01T05:00:00Z', configuration='North', address=ADDRESS, option=option,
             outcome=outcome, exit_code=0, **IMAGES)
    d.update(images)
    return d


class UpdateTest(CliCase):

    def setUp(self):
        super(UpdateTest, self).setUp()
        self.answers['update --dry-run'] = dict(out=dict(outcome='ready', errors=[], notes=[], **IMAGES))
        self.answers['update'] = dict(out=dict(outcome='ok', exit_code=0, detail=None, **IMAGES))

    def updates(self):
        return [c for c in self.commands() if c.startswith('update ') and '--dry-run' not in c]

    def test_update_reports_the_images(self):
        r = self.run_module(main, dict(ARGS, read_back=False))
        self.assertFalse(r.failed, r.result)
        self.assertTrue(r.result['changed'])
        self.assertEqual(r.result['bank2_sha256'], 'b' * 64)
        self.assertEqual(self.updates(), ['update North --address %s --option 2 --no-read-back --format json'
                                          % ADDRESS])

    def test_check_mode_runs_only_the_preflight(self):
        r = self.run_module(main, ARGS, check_mode=True)
        self.assertFalse(r.failed, r.result)
        self.assertTrue(r.result['changed'])
        self.assertEqual(self.updates(), [])

    def test_refused_fails_before_any_update(self):
        self.answers['update --dry-run'] = dict(rc=1, out=dict(outcome='refused', errors=['P0302  no updater'],
                                                               notes=[]))
        r = self.run_module(main, ARGS)
        self.assertTrue(r.failed)
        self.assertIn('P0302', r.result['msg'])
        self.assertEqual(self.updates(), [])

    def test_failing_updater_fails_with_its_exit_code(self):
        self.answers['update'] = dict(rc=5, out=dict(outcome='updater_failed', exit_code=3,
                                                     detail='the updater ended with exit code 3', **IMAGES))
        r = self.run_module(main, ARGS)
        self.assertTrue(r.failed)
        self.assertEqual((r.result['rc'], r.result['exit_code']), (3, 3))

    def test_only_if_changed(self):
        cases = [
            ('same images, ended ok', [deployment()], False),
            ('newest failed', [deployment(outcome='failed'), deployment()], True),
            ('other images', [deployment(bank2_sha256='c' * 64)], True),
            ('other option', [deployment(option=0)], True),
            ('never deployed', [], True),
        ]
        for why, deployments, updated in cases:
            with self.subTest(why):
                self.setUp()
                self.answers['history'] = dict(out=dict(deployments=deployments))
                r = self.run_module(main, dict(ARGS, only_if_changed=True))
                self.assertFalse(r.failed, r.result)
                self.assertEqual(r.result['changed'], updated)
                self.assertEqual(len(self.updates()), int(updated))

    def test_history_off_updates_with_a_warning(self):
        self.answers['history'] = dict(rc=2, err='the history is off')
        r = self.run_module(main, dict(ARGS, only_if_changed=True))
        self.assertTrue(r.result['changed'])
        self.assertTrue(any('history' in w for w in get_warning_messages()))


if __name__ == '__main__':
    unittest.main()
