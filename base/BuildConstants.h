#pragma once

#include <QString>

// This build's product identity; fixed at compile time.
namespace Build {
inline const QString SoftwareCode = QStringLiteral("CX40918");
inline const QString DeviceCode = QStringLiteral("GX40918");
inline const QString SoftwareDesc = QStringLiteral("IEC61850 Server / Serial - Converter");
inline const QString SoftwareVersion = QStringLiteral("1.003");
inline const QString DocumentCode = QStringLiteral("PX40918");
inline const QString MakerLabel = QStringLiteral("Kestron");
// One fixed text: it ends in a blank and lacks " - Converter".
inline const QString WindowTitle =
    MakerLabel + QStringLiteral(" - Configurator CX40918 - IEC61850 Server / Serial ");
// The maker's web server (HTTP); tests override it where a client takes a host.
inline const QString MakerHost = QStringLiteral("www.kestron.example");
inline const QString MakerWebAddress = QStringLiteral("www.kestron.example");
} // namespace Build
