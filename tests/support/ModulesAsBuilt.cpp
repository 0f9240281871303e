// Linked into every test program as an object of its own, so that it is never dropped: the test
// programs run from their own folders, where no module is beside them, and use the modules of
// this build.
#include "core/CertificateModule.h"
#include "history/History.h"

namespace {

const bool certificateModuleSet = [] {
    setCertificateModuleFile(QStringLiteral(CERTIFICATE_MODULE_FILE));
#ifdef HISTORY_MODULE_FILE
    setHistoryModuleFile(QStringLiteral(HISTORY_MODULE_FILE));
#endif
    return true;
}();

} // namespace
