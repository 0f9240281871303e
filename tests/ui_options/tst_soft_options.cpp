#include <QTest>

class TestSoftOptions : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestSoftOptions)
#include "tst_soft_options.moc"
