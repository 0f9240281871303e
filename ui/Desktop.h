#pragma once

#include <QString>

class QLocale;
class QTranslator;

// Runs the configurator's windows; an empty appDir means defaultAppDir().
int runDesktop(int argc, char *argv[], QString appDir);

// Qt's own texts (Yes and No in every question box) in the language of the
// locale; nullptr when Qt has no translation for it. Owned by the application.
QTranslator *installQtTranslations(const QLocale &locale);
