#include "update/Update.h"

#include "base/BuildConstants.h"
#include "core/Workspace.h"
#include "base/Xml.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QDir>

#include <utility>

namespace {

enum class Image { Firmware, Bank1, Bank2 };

// The order here is the order of the operations in the job, and the last image is the one that
// gets Ope_GoToApp_After. An unknown option gives an empty list, which updateInputError() turns
// into its message.
QList<Image> operationsFor(int option)
{
    switch (option) {
    case 0:
        return {Image::Firmware, Image::Bank1, Image::Bank2};
    case 1:
        return {Image::Firmware};
    case 2:
        return {Image::Bank1, Image::Bank2};
    }
    return {};
}

// The firmware comes from the lookup shared with the updater, the bank images from the open
// project. That is why only the banks need ProjectDir.
QString imagePath(const Workspace &ws, Image image)
{
    switch (image) {
    case Image::Firmware:
        return QDir::toNativeSeparators(findFirmware(ws));
    case Image::Bank1:
        return QDir::toNativeSeparators(ws.ProjectDir + QStringLiteral("/bin/bank1.bin"));
    case Image::Bank2:
        return QDir::toNativeSeparators(ws.ProjectDir + QStringLiteral("/bin/bank2.bin"));
    }
    return {};
}

QString startAddress(Image image)
{
    switch (image) {
    case Image::Firmware:
        return QStringLiteral("0x8000");
    case Image::Bank1:
        return QStringLiteral("0x07000");
    case Image::Bank2:
        return QStringLiteral("0x80000");
    }
    return {};
}

// Adds the children in the list's order. The parent is taken by value, which relies on a copied
// XmlElement still referring to the same document.
void addTexts(XmlElement parent, std::initializer_list<std::pair<const char *, QString>> texts)
{
    for (const auto &[name, text] : texts)
        parent.addTextChild(QLatin1String(name), text);
}

// Firmware gets Ope_Bank_Type 1 and Ope_Write_CSS 1, both banks get 2 and 0. For option 0 with
// readBack set, all three operations have Ope_Read_Back 1, but only Bank2 has Ope_GoToApp_After 1.
void addOperation(XmlElement operations, const Workspace &ws, Image image, bool readBack, bool last)
{
    const bool firmware = image == Image::Firmware;
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    addTexts(operations.addChild(QStringLiteral("Operation")),
             {{"Ope_Protection_Enabled", QString()},
              {"Ope_GoToBoot_Before", zero},
              {"Ope_GoToApp_Before", zero},
              {"Ope_IP_Address", QString()},
              {"Ope_Port", QStringLiteral("2008")},
              {"Ope_Port_Sec", QStringLiteral("2007")},
              {"Ope_Erase_Memory", zero},
              {"Ope_FileName", imagePath(ws, image)},
              {"Ope_Start_Address", startAddress(image)},
              {"Ope_Memory_Type", zero},
              {"Ope_Bank_Type", firmware ? one : QStringLiteral("2")},
              {"Ope_Read_Back", readBack ? one : zero},
              {"Ope_Write_CSS", firmware ? one : zero},
              {"Ope_Address_CSS", QStringLiteral("0x07A00")},
              {"Ope_Command_CSS", QStringLiteral("0x02")},
              {"Ope_Write_Internal_Data", zero},
              {"Ope_WID_Address", QStringLiteral("0x07810")},
              {"Ope_WID_Command", QStringLiteral("0x02")},
              {"Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01")},
              {"Ope_GoToApp_After", last ? one : zero}});
}

} // namespace

QString jobFilePath(const QString &appDir)
{
    return appDir + QStringLiteral("/Ethernet_Update.xml");
}

QString updateInputError(const Workspace &ws, int option)
{
    const QList<Image> images = operationsFor(option);
    if (images.isEmpty())
        return tx(CoreText::UnknownUpdateOption, {QString::number(option)});
    if (!ws.isOpen() && images.contains(Image::Bank1))
        return tx(CoreText::NothingOpenToUpdate);
    return {};
}

FileResult Compile_XML_Parameter_New_Boot(const Workspace &ws, const QString &address, int option,
                                          bool readBack)
{
    const QString invalid = updateInputError(ws, option);
    if (!invalid.isEmpty())
        return FileResult::failure(invalid);

    XmlDocument doc;
    XmlElement root = doc.createRoot(QStringLiteral("Ethernet_Update"));
    addTexts(root, {{"Version", QStringLiteral("1000")},
                    {"Title", Build::MakerLabel + QStringLiteral(" - ") + Build::SoftwareCode
                                  + QStringLiteral(" Ethernet Update")},
                    {"IP_Address_Dev", address},
                    {"Application_Port", QStringLiteral("10000")},
                    {"Boot_Port", QStringLiteral("2008")},
                    {"Boot_Port_Sec", QStringLiteral("2007")},
                    {"Address_Protection", QStringLiteral("0x07800")}});
    root.addChild(QStringLiteral("Protections"))
        .addTextChild(QStringLiteral("Protection"), Build::WriteProtectionCode);
    XmlElement operations = root.addChild(QStringLiteral("Operations"));
    const QList<Image> images = operationsFor(option);
    for (qsizetype i = 0; i < images.size(); ++i)
        addOperation(operations, ws, images[i], readBack, i == images.size() - 1);

    return doc.saveFile(jobFilePath(ws.AppDir));
}
