// Linked into every test program as an object of its own, so that it is never dropped: the test
// programs run from their own folders, where no module is beside them, and use the modules of
// this build.
#include "core/CertificateModule.h"

namespace {

const bool certificateModuleSet = [] {
    setCertificateModuleFile(QStringLiteral(CERTIFICATE_MODULE_FILE));
    return true;
}();

} // namespace
