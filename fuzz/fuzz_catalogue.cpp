// Reads arbitrary bytes as a catalogue section. A read that ends normally must write a stream
// that reads back to the same catalogue and writes the same bytes again.

#include "model/catalogue.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/stream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keep the fuzzer's progress lines out of the user's log.
    qputenv("ORRERY_LOG", "/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orrery::MemoryStream input(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    orrery::tbCategories catalogue;
    try {
        catalogue.LoadFromFile(&input);
    } catch (const orrery::Error&) {
        return 0;
    }
    orrery::MemoryStream first;
    catalogue.WriteData(first);
    first.Seek(0, orrery::SeekOrigin::Begin);
    orrery::tbCategories again;
    again.LoadFromFile(&first);
    orrery::MemoryStream second;
    again.WriteData(second);
    if (first.Data() != second.Data())
        std::abort();
    return 0;
}
