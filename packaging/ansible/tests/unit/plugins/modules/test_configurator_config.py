# -*- coding: utf-8 -*-
# Copyright: Configurator developers
# Apache License 2.0 (see https://www.apache.org/licenses/LICENSE-2.0)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import unittest

from ansible_collections.kestron.configurator.plugins.modules.configurator_config import main
from ansible_collections.kestron.configurator.tests.unit.plugins.modules.cli_fixture import CliCase

PARGEN = '<Par_Gen><NTP_Poll_Time>1000</NTP_Poll_Time></Par_Gen>'
SECRET = 'vaulted-Pa55'
DIFFERENCE = dict(file='bank1.bin', where='NTP poll time', text='bank1.bin: NTP poll time: "0" → "1000"')


class ConfigTest(CliCase):

    def setUp(self):
        super(ConfigTest, self).setUp()
        self.answers['list'] = dict(out='North\n')
        self.answers['import-files'] = dict(out=dict(changed=True, files=[dict(file='ParGen.xml', changed=True)],
                                                     findings=[], differences=[DIFFERENCE]))

    def test_content_is_imported_and_diff_shows_the_lines(self):
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN), diff=True)
        self.assertFalse(r.failed, r.result)
        self.assertTrue(r.result['changed'])
        self.assertIn('NTP poll time', r.result['diff']['prepared'])
        imported = [c for c in self.calls() if c['args'][0] == 'import-files'][0]['args']
        self.assertEqual(imported[:3], ['import-files', 'North', '--pargen'])

    def test_unchanged_files_report_ok(self):
        self.answers['import-files'] = dict(out=dict(changed=False, files=[], findings=[], differences=[]))
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN))
        self.assertFalse(r.result['changed'])

    def test_secrets_only_on_standard_input(self):
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN,
                                       secret_settings=dict(TLS_Server_Key_Password=SECRET)))
        self.assertFalse(r.failed, r.result)
        imported = [c for c in self.calls() if c['args'][0] == 'import-files'][0]
        self.assertNotIn(SECRET, ' '.join(imported['args']))
        self.assertIn('/dev/stdin', imported['args'])
        self.assertIn('<TLS_Server_Key_Password>%s</TLS_Server_Key_Password>' % SECRET, imported['stdin'])
        self.assertIn('<NTP_Poll_Time>1000</NTP_Poll_Time>', imported['stdin'])
        self.assertNotIn(SECRET, str(r.result))

    def test_check_mode_changes_nothing(self):
        self.answers['list'] = dict(out='')
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN), check_mode=True)
        self.assertTrue(r.result['changed'] and r.result['created'])
        self.assertEqual(self.commands(), ['list'])
        self.answers['list'] = dict(out='North\n')
        self.run_module(main, dict(name='North', pargen_content=PARGEN), check_mode=True)
        self.assertTrue(self.commands()[-1].endswith('--dry-run --format json'), self.commands())

    def test_refused_files_fail_with_the_findings(self):
        finding = dict(code='V1921', file='ParGen.xml', severity='serious', message='Error NTP!!')
        self.answers['import-files'] = dict(rc=1, out=dict(changed=False, files=[], findings=[finding],
                                                           differences=[]))
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN))
        self.assertTrue(r.failed)
        self.assertIn('V1921', r.result['msg'])
        self.assertEqual(r.result['findings'], [finding])

    def test_missing_configuration_is_created_with_the_reason(self):
        self.answers['list'] = dict(out='South\n')
        r = self.run_module(main, dict(name='North', pargen_content=PARGEN, reason='change 42'))
        self.assertTrue(r.result['created'])
        self.assertEqual(self.commands()[:2], ['list', 'create North --reason change 42'])
        self.assertIn('--reason change 42 --format json', self.commands()[2])


if __name__ == '__main__':
    unittest.main()
