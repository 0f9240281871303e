/*
 * Converts between the known-certificate XML and a list of rows, with kKnownCertRows as the limit
 * both ways. Loading and saving each wrap a document function that does no file access itself.
 */
#include "core/KnownCertList.h"

#include "core/ConfigFile.h"
#include "base/TextRules.h"
#include "base/Xml.h"

QList<TKnown_Cert_Row> knownCertRowsFromDocument(const XmlDocument &doc)
{
    QList<TKnown_Cert_Row> rows(kKnownCertRows);
    const XmlElement list = doc.root();
    const QList<XmlElement> children = list.children();
    // Rows are matched by position, whatever the child's name; children past the tenth are
    // ignored.
    for (int n = 0; n < children.size() && n < kKnownCertRows; ++n) {
        const XmlElement &e = children[n];
        // Only an exact "N" turns the box off.
        rows[n].Enable = e.attribute(QStringLiteral("Enable")).value_or(QStringLiteral("Y")) != u"N";
        rows[n].Certificate = e.attribute(QStringLiteral("Certificate")).value_or(QString());
        rows[n].Mnemonic = e.attribute(QStringLiteral("Mnemonic")).value_or(QString());
    }
    return rows;
}

FileResult loadKnownCertList(const QString &path, QList<TKnown_Cert_Row> &rows)
{
    // Reset first, so a failed load leaves ten default rows and not the caller's earlier ones.
    rows = QList<TKnown_Cert_Row>(kKnownCertRows);
    XmlDocument doc;
    bool found = false;
    // When nothing is found the result is still a success, with the default rows.
    if (const FileResult r = loadConfigFile(path, doc, found); !r.ok || !found)
        return r;
    rows = knownCertRowsFromDocument(doc);
    return FileResult::success();
}

void buildKnownCertList(XmlDocument &doc, const QList<TKnown_Cert_Row> &rows)
{
    XmlElement list = doc.createRoot(QStringLiteral("TLS_Server_Known_Cert"));
    for (int n = 0; n < rows.size() && n < kKnownCertRows; ++n) {
        // Stops instead of skipping, so written rows keep their positions when read back.
        if (isBlankLow(rows[n].Certificate))
            break;
        XmlElement row = list.addChild(QStringLiteral("row"));
        row.setAttribute(QStringLiteral("Enable"),
                         rows[n].Enable ? QStringLiteral("Y") : QStringLiteral("N"));
        row.setAttribute(QStringLiteral("Certificate"), rows[n].Certificate);
        row.setAttribute(QStringLiteral("Mnemonic"), rows[n].Mnemonic);
    }
}

FileResult saveKnownCertList(const QString &path, const QList<TKnown_Cert_Row> &rows)
{
    XmlDocument doc;
    buildKnownCertList(doc, rows);
    return saveConfigFile(doc, path);
}
