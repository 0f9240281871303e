#include "compiler/Compiler.h"

#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "compiler/Bytes.h"
#include "base/FileWrite.h"
#include "base/Xml.h"
#include "core/ConfigFile.h"
#include "core/Configuration.h"
#include "core/ConfigurationLock.h"
#include "core/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder removed while the tool runs must not compile to defaults or be recreated.
FileResult configurationFolderError(const Workspace &ws)
{
    if (!ws.isOpen())
        return FileResult::failure(QStringLiteral("No configuration is open."));
    if (!QFileInfo(ws.ProjectDir).isDir())
        return FileResult::failure(QDir::toNativeSeparators(ws.ProjectDir)
                                   + QStringLiteral(": the configuration folder no longer exists"));
    return FileResult::success();
}

// Bank 1 points into bank 2: the device must never get one without its partner.
// Both are written in full (and bank 1's present file kept under a third name)
// before either is replaced, so a full device fails with the pair untouched; when
// bank 2 cannot be replaced after bank 1 was, bank 1 is put back.
FileResult writeImagePair(const QString &bin, const CompiledImages &images)
{
    // Both hold the configuration's names and addresses, bank 2 its key and passwords.
    const bool ownerOnly = true;
    const QString bank1Path = bin + QStringLiteral("/bank1.bin");
    Result<PreparedFile> bank1 = prepareFileAtomic(bank1Path, images.bank1, ownerOnly);
    if (!bank1.ok)
        return FileResult::failure(bank1.error);
    Result<PreparedFile> bank2 =
        prepareFileAtomic(bin + QStringLiteral("/bank2.bin"), images.bank2, ownerOnly);
    if (!bank2.ok)
        return FileResult::failure(bank2.error);
    const bool hadBank1 = pathPresent(bank1Path);
    Result<PreparedFile> oldBank1;
    if (hadBank1) {
        oldBank1 = keepPresentFile(bank1Path, kBank1Size, ownerOnly);
        if (!oldBank1.ok)
            return FileResult::failure(oldBank1.error);
    }
    // One flush of the folder after bank 2 (or after putting bank 1 back) makes both
    // renames durable: the pair is on disk when the compile reports it written.
    if (const FileResult r = bank1.value.commit(PreparedFile::FolderFlush::WithNextCommit); !r.ok)
        return r;
    if (const FileResult r = bank2.value.commit(); !r.ok) {
        const FileResult back = hadBank1 ? oldBank1.value.commit() : removePlainFile(bank1Path);
        return FileResult::failure(
            back.ok ? r.error : r.error + QStringLiteral("; bank 1 could not be put back: ") + back.error);
    }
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
            QStringLiteral("The configuration image (bank 2) would be %1 bytes, larger than the "
                           "device's limit of %2 bytes. Shorten the certificates, key or names.")
                .arg(length)
                .arg(kBank2Limit));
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
        return FileResult::failure(QStringLiteral("The images have not been compiled."));
    const QString bin = ws.binDir();
    if (const FileResult r = makePrivateFolder(bin); !r.ok)
        return r;
    return writeImagePair(bin, images);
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
