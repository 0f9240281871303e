#include "compiler/Compiler.h"

#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "compiler/Bytes.h"
#include "compiler/CompilerTexts.h"
#include "base/FileWrite.h"
#include "base/Xml.h"
#include "core/ConfigFile.h"
#include "core/Configuration.h"
#include "core/ConfigurationLock.h"
#include "core/Workspace.h"
#include "text/Message.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder removed while the tool runs must not compile to defaults or be recreated.
FileResult configurationFolderError(const Workspace &ws)
{
    if (!ws.isOpen())
        return FileResult::failure(tx(CompilerText::NoConfiguration));
    if (!QFileInfo(ws.ProjectDir).isDir())
        return FileResult::failure(tx(CompilerText::FolderGone, {QDir::toNativeSeparators(ws.ProjectDir)}));
    return FileResult::success();
}

const QString kImageNames[] = {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};

// Each image at its place in bin is a plain file or missing.
FileResult checkImagePaths(const QString &bin)
{
    for (const QString &name : kImageNames)
        if (const FileResult r = checkPlainPath(bin + u'/' + name); !r.ok)
            return r;
    return FileResult::success();
}

// What else the user keeps in bin goes along into the new folder; the names moved.
FileResult carryOver(const HeldFolder &from, const HeldFolder &to, QStringList &moved)
{
    for (const QString &name : from.entries()) {
        if (name == kImageNames[0] || name == kImageNames[1] || isTemporaryName(name))
            continue;
        if (const FileResult r = from.moveInto(name, to); !r.ok)
            return r;
        moved.append(name);
    }
    return FileResult::success();
}

// Bank 1 points into bank 2: the device must never get one without its partner.
// Both are written in full into a new hidden folder beside bin (so a full device
// fails with the pair untouched), flushed, and that folder then takes bin's place in
// one exchange; the old pair goes with the folder it is left in. A writer killed at
// any step leaves the old pair or the new one. The configuration's folder is flushed
// after the exchange: the pair is on the device when the compile reports it written.
FileResult writeImagePair(const QString &bin, const CompiledImages &images)
{
    if (const FileResult r = checkImagePaths(bin); !r.ok)
        return r;
    const qsizetype slash = bin.lastIndexOf(u'/');
    const QString binName = bin.mid(slash + 1);
    const Result<HeldFolder> folder = HeldFolder::open(bin.left(slash));
    if (!folder.ok)
        return FileResult::failure(folder.error);
    const HeldFolder &configuration = folder.value;
    // Made in the configuration's folder as opened when missing, never through a link.
    if (const FileResult r = configuration.makeFolder(binName, true); !r.ok)
        return r;
    const Result<HeldFolder> present = configuration.openFolder(binName);
    if (!present.ok)
        return FileResult::failure(present.error);
    configuration.removeStaleTemporaries();
    const Result<HeldFolder> made = configuration.makeTemporaryFolder(binName);
    if (!made.ok)
        return FileResult::failure(made.error);
    const HeldFolder &fresh = made.value;
    const QString freshName = fresh.path().mid(slash + 1);
    QStringList moved;
    auto fail = [&](QString error) {
        for (const QString &name : std::as_const(moved))
            (void)fresh.moveInto(name, present.value);
        configuration.removeFolder(freshName);
        // Named where the file was to go.
        return FileResult::failure(error.replace(fresh.path(), bin));
    };
    const QByteArray *bytes[] = {&images.bank1, &images.bank2};
    for (int i = 0; i < 2; ++i) {
        // Both hold the configuration's names and addresses, bank 2 its key and passwords.
        Result<PreparedFile> image = prepareFileAtomic(fresh.entryPath(kImageNames[i]), *bytes[i], true);
        if (!image.ok)
            return fail(image.error);
        if (const FileResult r = image.value.commit(PreparedFile::FolderFlush::WithNextCommit); !r.ok)
            return fail(r.error);
    }
    if (const FileResult r = carryOver(present.value, fresh, moved); !r.ok)
        return fail(r.error);
    // The new folder's names are on the device before it takes bin's place.
    fresh.flush();
    // Again once nothing else is left to swap an image's name with.
    if (const FileResult r = checkImagePaths(bin); !r.ok)
        return fail(r.error);
    if (const FileResult r = configuration.exchange(binName, freshName); !r.ok)
        return fail(r.error);
    configuration.flush();
    configuration.removeFolder(freshName);
    return FileResult::success();
}

// The three documents as the compiler reads them; parGen is null for a missing file.
FileResult compileDocuments(const XmlDocument *parGen, const XmlDocument &variables,
                            const XmlDocument &knownCerts, CompiledImages &images)
{
    // The whole compile state lives here, so no compile depends on an earlier one.
    Bank1Block block;
    TIEC61850 model;
    QString ntpServerText;
    Reset_Bank1(block);
    Reset_Server_Model(model);
    if (parGen)
        readCommunicationParametersFrom(*parGen, block, model, ntpServerText);
    readVariablesFrom(variables, model);
    readKnownCertsFrom(knownCerts, model);
    putLe32(block.bytes, Bank1::NtpTextAddress, ntpServerText.isEmpty() ? 0 : kBank2LoadAddress);
    putLe32(block.bytes, Bank1::Bank2HeaderAddress, kBank2HeaderAddress);

    QByteArray bank2;
    const int leadInEnd = Put_Lead_In(ntpServerText, bank2, 0);
    const int length = Layout_Bank2(model, kBank2HeaderAddress, bank2, leadInEnd);
    bank2.truncate(length);
    // A larger image would overrun the device's bank and corrupt what follows.
    if (length > kBank2Limit)
        return FileResult::failure(
            tx(CompilerText::ImageTooLarge, {QString::number(length), QString::number(kBank2Limit)}));
    Seal_Bank1(block);
    images.bank1 = block.bytes;
    images.bank2 = bank2;
    return FileResult::success();
}

} // namespace

FileResult Compile_Images(const QString &parGenFile, const QString &variablesFile,
                          const QString &knownCertFile, CompiledImages &images)
{
    // The compiler reads the files itself, each as it reads them, and stops at the first that fails.
    XmlDocument docs[3];
    bool present[3] = {};
    const QString paths[3] = {parGenFile, variablesFile, knownCertFile};
    for (int i = 0; i < 3; ++i)
        if (const FileResult r = loadConfigFile(paths[i], docs[i], present[i]); !r.ok)
            return r;
    return compileDocuments(present[0] ? &docs[0] : nullptr, docs[1], docs[2], images);
}

FileResult Compile_Images(const Configuration &c, CompiledImages &images)
{
    return compileDocuments(c.presentDocument(ConfigurationFile::ParGen),
                            c.document(ConfigurationFile::Variables),
                            c.document(ConfigurationFile::KnownCerts), images);
}

FileResult Compile_Images(const Workspace &ws, CompiledImages &images)
{
    if (const FileResult folder = configurationFolderError(ws); !folder.ok)
        return folder;
    return Compile_Images(ws.ParGenFile, ws.IEC61850VariablesFile, ws.TLSKnownCertFile, images);
}

FileResult Write_Images(const Workspace &ws, const CompiledImages &images)
{
    if (const FileResult folder = configurationFolderError(ws); !folder.ok)
        return folder;
    if (images.bank1.size() != kBank1Size || images.bank2.isEmpty())
        return FileResult::failure(tx(CompilerText::NotCompiled));
    return writeImagePair(ws.binDir(), images);
}

FileResult compileAndWriteImages(const Workspace &ws, CompiledImages &images)
{
    if (const FileResult folder = configurationFolderError(ws); !folder.ok)
        return folder;
    // The images match the files as they were at one moment, and two compiles at
    // once cannot leave one's bank 1 beside the other's bank 2.
    return withConfigurationLock(ws.ProjectDir, [&] {
        const FileResult compiled = Compile_Images(ws, images);
        return compiled.ok ? Write_Images(ws, images) : compiled;
    });
}
