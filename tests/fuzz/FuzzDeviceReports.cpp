// One base-station report through the parameter callback: two bytes of
// report type (little endian), one byte of base id, then the report text (up
// to its first zero byte, as the SDK hands it over). Every event queued must
// be sound JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/QTVornel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::setUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const int type = data[0] | data[1] << 8;
    const int baseId = data[2];
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    QTVornel::HDParamCallBackFunc(baseId, type, text.c_str());
    fuzzsupport::checkQueuedEvents();
    return 0;
}
