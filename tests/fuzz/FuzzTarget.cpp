#include "FuzzReaders.h"

#include <cstddef>
#include <cstdint>

// Built once per reader; FUZZ_READER names it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runFuzzReader(QStringLiteral(FUZZ_READER),
                  QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
