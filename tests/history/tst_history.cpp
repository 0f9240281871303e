/*
 * Checks that saving a configuration leaves commits in a repository next to the PROJECTS folder,
 * and that these can be listed, resolved, restored and packed. A test builds a Fixture with a
 * temporary workspace, loads the configuration, saves through it, then opens the repository again
 * and compares commits with the files on disk. The recorder, author and reason are shared by the
 * whole process, so init sets them before each test and cleanup detaches the recorder. The first
 * save also commits the files as they were found, so tests either count from after that commit or
 * allow for it.
 */
#include "CliFixture.h"

#include "core/Configuration.h"
#include "core/ConfigurationCopy.h"
#include "core/Workspace.h"
#include "history/History.h"
#include "PseudoLanguage.h"
#include "text/Message.h"
#include "history/HistoryRecorder.h"

#include <QProcess>
#include <QtTest>

// The saves of the logic, recorded by the executables' recorder, read back through the repository.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveCommits_data();
    void saveCommits();
    void unchangedSaveCommitsNothing();
    void foundOnDiskComesFirst_data();
    void foundOnDiskComesFirst();
    void restoreIsOneNewCommit();
    void restoreRefusesFileChangedOnDisk();
    void damagedRepositoryLeavesSavesWorking_data();
    void damagedRepositoryLeavesSavesWorking();
    void revisions();
    void packedHistoryReadsWhole();
};

namespace {

const QString kName = QStringLiteral("Plant");

// The configuration is written straight to disk and not through a save, so each test starts
// without history. The third text is empty, which leaves the known certificates file out;
// restoreIsOneNewCommit relies on that.
struct Fixture
{
    TempWorkspace tmp;
    Workspace ws;

    Fixture()
    {
        Init_Workspace(ws, tmp.path());
        writeConfiguration(tmp, kName,
                           {parGenXml({{"IEC61850_Server_IP1", "10"}}),
                            listXml("IEC61850_Variables", {{{"Enable", "Y"}, {"Name", "Temp"}}}),
                            {}});
        ws.ProjectName = kName;
        ws.ProjectDir = tmp.filePath("PROJECTS/" + kName);
        Set_Files(ws);
    }
    // Opened anew on each call, so a test reads what has reached the disk and not what the
    // recorder holds in memory. Gives null when the repository cannot be opened.
    std::shared_ptr<HistoryRepository> repo() const
    {
        auto opened = HistoryRepository::open(HistoryRepository::pathFor(tmp.path()), false);
        return opened.ok ? opened.value : nullptr;
    }
    // The newest commit comes first. Without a repository the list is empty.
    QList<HistoryCommit> log(const QString &name = kName) const
    {
        const auto r = repo();
        return r ? r->log(name).value : QList<HistoryCommit>();
    }
    // Ends the whole run on failure: QVERIFY returns without a value, so it cannot be used in a
    // function that returns one.
    Configuration load() const
    {
        Result<Configuration> c = loadConfiguration(ws);
        if (!c.ok)
            qFatal("%s", qPrintable(c.error));
        return c.value;
    }
};

// The file as the newest commit holds it.
QByteArray committed(const Fixture &f, const QString &fileName, const QString &rev = QStringLiteral("~0"))
{
    // The default "~0" is the newest commit and "~1" the one before it. A repository must exist by
    // now.
    const Result<RevisionFiles> files = f.repo()->filesAt(kName, rev);
    for (const auto &[name, bytes] : files.value)
        if (name == fileName)
            return bytes;
    // A text no file here holds, so a missing file fails a comparison with expected bytes instead
    // of passing for an empty one.
    return "(absent)";
}

// Edits a copy of the parameters, so c itself changes only through the save.
FileResult saveIp1(Configuration &c, const QString &ip)
{
    ParGenData p = c.parGen;
    p.IEC61850_Server_IP1 = ip;
    return saveParGen(c, p);
}

} // namespace

void TestHistory::init()
{
    // The reason is cleared as well, because saveCommits sets one and cleanup does not remove it.
    installHistoryRecorder();
    setChangeAuthor(QStringLiteral("Ada Tester"));
    setChangeReason(QString());
}

void TestHistory::cleanup()
{
    setChangeRecorder(nullptr);
    setChangeAuthor(QString());
}

void TestHistory::saveCommits_data()
{
    QTest::addColumn<int>("file");
    // Only the start of the message is compared. Where a row's text ends after the file name, the
    // wording of the differences is left open.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("pseudo");
    QTest::newRow("ParGen") << int(ConfigurationFile::ParGen) << "ParGen.xml: " << false;
    QTest::newRow("variables") << int(ConfigurationFile::Variables) << "IEC61850_Variables.xml: Volt: added"
                               << false;
    QTest::newRow("known certificates")
        << int(ConfigurationFile::KnownCerts) << "TLS_Known_Cert.xml: " << false;
    // The record is read later in any language: it is kept in English whatever is shown.
    QTest::newRow("variables, another language shown")
        << int(ConfigurationFile::Variables) << "IEC61850_Variables.xml: Volt: added" << true;
}

// Each save is one commit by the options' author, its message the differences, with the reason.
void TestHistory::saveCommits()
{
    QFETCH(int, file);
    QFETCH(QString, subject);
    QFETCH(bool, pseudo);
    Fixture f;
    Configuration c = f.load();
    QVERIFY(saveParGen(c, c.parGen).ok); // nothing changed: the files are first kept as found
    // Counted after the files are kept as found, so the save under test must add exactly one.
    const int before = int(f.log().size());
    // Set only now, so that it belongs to the save under test and not to the one above.
    setChangeReason(QStringLiteral("ticket 7"));
    if (pseudo)
        showPseudoLanguage();
    // Starts as a failure, so a file that no case below handles fails the test instead of passing
    // unsaved.
    FileResult saved = FileResult::failure(QString());
    switch (ConfigurationFile(file)) {
    case ConfigurationFile::ParGen: {
        ParGenData p = c.parGen;
        p.IEC61850_Server_IP1 = QStringLiteral("11");
        saved = saveParGen(c, p);
        break;
    }
    case ConfigurationFile::Variables: {
        QList<TIEC61850_Var_Row> rows = c.variables;
        // A copy of the first row under a new name: the list becomes Temp, Volt, and the only
        // difference to report is the added Volt.
        rows.insert(1, rows.first());
        rows[1].Name = QStringLiteral("Volt");
        saved = saveVariables(c, rows);
        break;
    }
    case ConfigurationFile::KnownCerts: {
        TKnown_Cert_Row row;
        row.Enable = true;
        row.Certificate = QStringLiteral("text");
        row.Mnemonic = QStringLiteral("m");
        saved = saveKnownCerts(c, {row});
        break;
    }
    }
    // Comes before the checks, because a failing check returns at once and would leave the pseudo
    // language on for the tests that follow.
    resetActiveTexts();
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const QList<HistoryCommit> log = f.log();
    QCOMPARE(log.size(), before + 1);
    QCOMPARE(log.first().author, QStringLiteral("Ada Tester"));
    QVERIFY2(log.first().message.startsWith(subject), qPrintable(log.first().message));
    QCOMPARE(log.first().reason, QStringLiteral("ticket 7"));
    // After a save, c holds the bytes it wrote, so this compares the commit with the written file
    // byte for byte.
    const LoadedFile &written = c.file(ConfigurationFile(file));
    QCOMPARE(committed(f, QFileInfo(written.path).fileName()), written.bytes);
}

void TestHistory::unchangedSaveCommitsNothing()
{
    Fixture f;
    Configuration c = f.load();
    // This save may still commit the files as found, though no value differs. Only the second one
    // has nothing left to record.
    QVERIFY(saveParGen(c, c.parGen).ok);
    const int kept = int(f.log().size());
    QVERIFY(saveParGen(c, c.parGen).ok);
    QCOMPARE(f.log().size(), kept);
}

void TestHistory::foundOnDiskComesFirst_data()
{
    QTest::addColumn<bool>("savedBefore");
    QTest::newRow("made before the history") << false;
    // What this process last committed is not taken for what the disk holds.
    QTest::newRow("rewritten to as many bytes after a save") << true;
}

// Files made before the history, or by another program, are kept as found, by nobody known,
// before the change that follows; the change alone is the user's.
void TestHistory::foundOnDiskComesFirst()
{
    QFETCH(bool, savedBefore);
    Fixture f;
    const QString dir = "PROJECTS/" + kName;
    Configuration c = f.load();
    QByteArray variables = f.tmp.read(dir + "/IEC61850_Variables.xml");
    qsizetype commits = 0;
    if (savedBefore) {
        QVERIFY(saveIp1(c, QStringLiteral("12")).ok);
        // Both names have four letters, so the file keeps its size and a check by size alone would
        // miss the edit.
        variables.replace("Temp", "Tmp2");
        f.tmp.write(dir + "/IEC61850_Variables.xml", variables);
        // Two commits so far: the files as found and the address change. The save below must add
        // two more, the edited variables as found and then the new address, which makes four; in
        // the other row the count goes from 0 to 2.
        commits = f.log().size();
    }
    // Read before the save, which overwrites it; the commit of the found files must hold these
    // bytes.
    const QByteArray parGen = f.tmp.read(dir + "/ParGen.xml");
    QVERIFY(saveIp1(c, QStringLiteral("13")).ok);
    const QList<HistoryCommit> log = f.log();
    QCOMPARE(log.size(), commits + 2);
    QCOMPARE(log.at(1).author, QStringLiteral("unknown"));
    QCOMPARE(committed(f, "ParGen.xml", log.at(1).rev), parGen);
    QCOMPARE(committed(f, "IEC61850_Variables.xml", log.at(1).rev), variables);
    QCOMPARE(log.at(0).author, QStringLiteral("Ada Tester"));
    QVERIFY(committed(f, "ParGen.xml") != parGen);
    // The address change must leave the variables as they were found.
    QCOMPARE(committed(f, "IEC61850_Variables.xml"), variables);
}

void TestHistory::restoreIsOneNewCommit()
{
    Fixture f;
    Configuration c = f.load();
    // Taken before any save, so these are the bytes as first loaded from disk.
    const QByteArray original = c.file(ConfigurationFile::ParGen).bytes;
    ParGenData p = c.parGen;
    p.IEC61850_Server_IP1 = QStringLiteral("13");
    QVERIFY(saveParGen(c, p).ok);
    QVERIFY(saveKnownCerts(c, {TKnown_Cert_Row{true, QStringLiteral("x"), QStringLiteral("m")}}).ok);
    // The log's last entry is the oldest commit, the files as found. It has the original
    // parameters and no known certificates file, so restoring it must both rewrite one file and
    // remove another.
    const QString first = f.log().last().rev;
    const Result<RevisionFiles> files = f.repo()->filesAt(kName, first);
    QVERIFY(files.ok);
    const int before = int(f.log().size());
    QVERIFY(restoreConfigurationFiles(c, files.value, "restored as it was at " + first).ok);
    const QList<HistoryCommit> log = f.log();
    QCOMPARE(log.size(), before + 1);
    QVERIFY(log.first().message.startsWith("restored as it was at " + first));
    QCOMPARE(f.tmp.read("PROJECTS/" + kName + "/ParGen.xml"), original);
    // The file the revision lacked is gone, and the model says what the disk holds.
    QVERIFY(!QFileInfo::exists(f.tmp.filePath("PROJECTS/" + kName + "/TLS_Known_Cert.xml")));
    // Accepts an empty list or a first row without a certificate, as either can stand for a file
    // that is not there.
    QVERIFY(c.knownCerts.isEmpty() || c.knownCerts.first().Certificate.isEmpty());
    // The model updated by the restore must equal one loaded afresh from the restored files.
    QCOMPARE(c.parGen, f.load().parGen);
}

void TestHistory::restoreRefusesFileChangedOnDisk()
{
    Fixture f;
    Configuration c = f.load();
    QVERIFY(saveParGen(c, c.parGen).ok);
    const Result<RevisionFiles> files = f.repo()->filesAt(kName, QStringLiteral("~0"));
    QVERIFY(files.ok);
    const QByteArray other = parGenXml({{"IEC61850_Server_IP1", "99"}});
    // Written behind c's back: the bytes c loaded no longer match the disk. The restore must then
    // refuse and leave the other program's file alone, even though the revision itself is
    // readable.
    f.tmp.write("PROJECTS/" + kName + "/ParGen.xml", other);
    const FileResult restored = restoreConfigurationFiles(c, files.value, "restored");
    QVERIFY(!restored.ok);
    QVERIFY2(restored.error.contains("changed by another program"), qPrintable(restored.error));
    QCOMPARE(f.tmp.read("PROJECTS/" + kName + "/ParGen.xml"), other);
}

void TestHistory::damagedRepositoryLeavesSavesWorking_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a file in its place") << "file";
    QTest::newRow("branch garbled") << "branch";
    QTest::newRow("objects unreadable") << "objects";
}

void TestHistory::damagedRepositoryLeavesSavesWorking()
{
    QFETCH(QString, damage);
    Fixture f;
    {
        // This save creates the repository that is damaged below. The block ends the
        // configuration's life first, so the next load starts from the disk alone.
        Configuration c = f.load();
        QVERIFY(saveParGen(c, c.parGen).ok);
    }
    const QString git = HistoryRepository::pathFor(f.tmp.path());
    if (damage == "file") {
        QDir(git).removeRecursively();
        f.tmp.write("HISTORY.git", "not a repository");
    } else if (damage == "branch") {
        // A branch file has to hold a commit id, which this text is not. The objects stay whole,
        // so only the way to them is broken; the next case leaves the branch and replaces the
        // objects folder with a file.
        f.tmp.write("HISTORY.git/refs/heads/configurations", "garbage\n");
    } else {
        QDir(git + "/objects").removeRecursively();
        f.tmp.write("HISTORY.git/objects", "x");
    }
    installHistoryRecorder() = HistoryRecorder(); // a new process: nothing opened yet
    Configuration c = f.load();
    ParGenData p = c.parGen;
    p.IEC61850_Server_IP1 = QStringLiteral("14");
    const FileResult saved = saveParGen(c, p);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(f.tmp.read("PROJECTS/" + kName + "/ParGen.xml").contains("14"));
    // Calling the installer again returns the same recorder with its state, so the problem met
    // during the save can be read here. The save itself reports success.
    QVERIFY(!installHistoryRecorder().problem().isEmpty());
}

void TestHistory::revisions()
{
    Fixture f;
    Configuration c = f.load();
    for (const char *ip : {"20", "21", "22"}) {
        ParGenData p = c.parGen;
        p.IEC61850_Server_IP1 = QString::fromLatin1(ip);
        QVERIFY(saveParGen(c, p).ok);
    }
    const auto repo = f.repo();
    const QList<HistoryCommit> log = repo->log(kName).value;
    QCOMPARE(log.size(), 4); // as found, then the three
    QCOMPARE(repo->resolve(kName, "~1").value, log.at(1).rev);
    // The first seven characters of an id are enough to find its commit.
    QCOMPARE(repo->resolve(kName, log.at(2).rev.left(7)).value, log.at(2).rev);
    QVERIFY(committed(f, "ParGen.xml", "~1").contains(">21<"));
    // In turn: further back than the four commits, not a number, not hexadecimal, and hexadecimal
    // but only two characters long.
    for (const char *bad : {"~9", "~x", "zz", "12"})
        QVERIFY2(!repo->resolve(kName, bad).ok, bad);
    // Another configuration's commits are not this one's.
    QVERIFY(Create_Configuration(f.ws, "Other") == CreateOutcome::Created);
    QCOMPARE(repo->log(kName).value.size(), 4);
    // Creating a configuration is itself recorded, as one commit.
    QCOMPARE(repo->log("Other").value.size(), 1);
    // "Plan" is the beginning of "Plant", so matching names by prefix would wrongly find commits
    // here.
    QCOMPARE(repo->log("Plan").value.size(), 0);
}

namespace {

// git's output on the repository of f, or its exit code and output when it fails.
QByteArray gitOn(const Fixture &f, const QStringList &args, const QByteArray &input = {})
{
    QProcess git;
    // Error output is merged in, so a complaint from git shows up in the comparison even when its
    // exit code is 0.
    git.setProcessChannelMode(QProcess::MergedChannels);
    git.start("git", QStringList{"--git-dir=" + HistoryRepository::pathFor(f.tmp.path())} + args);
    git.write(input);
    // A git command that reads its input waits for the end of it; with the channel left open it
    // would hang until the timeout.
    git.closeWriteChannel();
    if (!git.waitForFinished(60000) || git.exitCode() != 0)
        return "exit " + QByteArray::number(git.exitCode()) + ": " + git.readAll();
    return git.readAll();
}

} // namespace

// Thousands of changes are packed and their loose files removed: nothing may be lost, nor what
// a pack of another process holds that no branch reaches yet (here: one that git made).
void TestHistory::packedHistoryReadsWhole()
{
    if (!gitOnPath())
        QSKIP("no git to make the pack of another program");
    Fixture f;
    auto repo = HistoryRepository::open(HistoryRepository::pathFor(f.tmp.path()), true).value;
    // Stores the text as a loose object and prints its id. The line end is trimmed because the id
    // is used as an argument later.
    const QByteArray theirs = gitOn(f, {"hash-object", "-w", "--stdin"}, "not reached yet\n").trimmed();
    gitOn(f, {"pack-objects", "-q", HistoryRepository::pathFor(f.tmp.path()) + "/objects/pack/pack"}, theirs);
    // Removes the loose copy, so the object now exists only in the pack git made.
    gitOn(f, {"prune-packed"});
    const QString dir = f.tmp.filePath("PROJECTS/" + kName);
    const QDir packs(HistoryRepository::pathFor(f.tmp.path()) + "/objects/pack");
    QCOMPARE(packs.entryList({"*.pack"}, QDir::Files).size(), 1);
    int made = 0;
    // The one pack at the start is git's; the loop ends when the repository makes a second. The
    // limit stops the loop if that never happens, and the pack count below then fails.
    while (packs.entryList({"*.pack"}, QDir::Files).size() == 1 && made < 5000) {
        // The value is new in every round, so each round makes one commit, and the commit of round
        // n holds n.
        f.tmp.write("PROJECTS/" + kName + "/ParGen.xml",
                    parGenXml({{"NTP_Poll_Time", QString::number(made)}}));
        QVERIFY(repo->commitFiles(kName, dir, "bench", changeMessage(kName, "change", {}, {}), false).ok);
        ++made;
    }
    QCOMPARE(packs.entryList({"*.pack"}, QDir::Files).size(), 2);
    const QList<HistoryCommit> log = repo->log(kName).value;
    QCOMPARE(log.size(), made);
    // The log is newest first while the values count up. With 1000 commits, entry 0 holds 999,
    // entry 500 holds 499 and entry 999 holds 0, so both ends and the middle are read.
    for (const int back : {0, made / 2, made - 1})
        QVERIFY(committed(f, "ParGen.xml", log.at(back).rev)
                    .contains(">" + QByteArray::number(made - 1 - back) + "<"));
    QCOMPARE(gitOn(f, {"cat-file", "blob", theirs}), "not reached yet\n");
    // The object that no branch reaches would be listed as dangling, hence the option. Empty
    // output then means that git found nothing missing or broken.
    QCOMPARE(gitOn(f, {"fsck", "--no-dangling"}), QByteArray());
}

void TestHistory::initTestCase()
{
    // A skip in initTestCase skips every test of the class.
    if (!HistoryRepository::inThisBuild())
        QSKIP("this build keeps no history");
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
