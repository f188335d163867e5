// Exports of the base-station configuration requests, recorded by the simulated station.
#include <string>

#include "SdkExportMacros.h"
#include "SimStation.h"
#include "VX_SDK.h"

namespace vxsim {

// A fixed-size byte array argument, recorded like a text: {"bytes": hex}.
struct ByteBlock {
    // Borrowed from the caller of the export and read during that call; may be null.
    const uint8_t* bytes;
    // Stated by the export, since a bare pointer carries no length.
    size_t size;
};

// Stands in the namespace of ByteBlock, where argument-dependent lookup can find it from templates
// defined earlier.
inline json argValue(const ByteBlock& block)
{
    // A null pointer is recorded as JSON null and so stays distinct from a block; Request::bytes
    // in SimAnswers.cpp turns it into an empty text.
    if (block.bytes == nullptr) return nullptr;
    // The string is built with an explicit size, so a zero byte inside the block does not end it.
    return json{
        {"bytes", toHex(std::string(reinterpret_cast<const char*>(block.bytes), block.size))}};
}

}  // namespace vxsim

using vxsim::ByteBlock;

// Where an export passes a ByteBlock of 4, the caller must supply four readable bytes, whatever
// count it gives. SetDevCHAN with count 2 and the bytes 5, 9, 0, 0 records all four, and
// setChannels in SimAnswers.cpp then takes the first two. Values are stored in the order listed
// after the parameter list, and the answers read them by that position.
VX_BOOL_REQUEST(GetDevBaseId, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevBaseId, (int pathAdd, uint8_t value), pathAdd, value)
VX_BOOL_REQUEST(GetDevCHAN, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevCHAN, (uint8_t baseId, uint8_t count, const uint8_t* channels), baseId, count,
                ByteBlock{channels, 4})
VX_BOOL_REQUEST(GetDevRFPWR, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevRFPWR, (uint8_t baseId, uint8_t value), baseId, value)
VX_BOOL_REQUEST(GetDevBaseModel, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetDevBaseVer, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetDevBaseSn, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(GetDevKPNUMS, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetDevKPNUMS, (uint8_t baseId, uint16_t keypadNumber, uint8_t lock), baseId,
                keypadNumber, lock)
VX_BOOL_REQUEST(ScanKeyboard_Event, (uint8_t baseId, int mode), baseId, mode)
VX_BOOL_REQUEST(GetKeyList, (uint8_t baseId), baseId)

VX_COUNT_REQUEST(GetDevPairMode, (uint8_t baseId), baseId)
VX_COUNT_REQUEST(SetDevPairMode, (uint8_t baseId, uint8_t mode), baseId, mode)
VX_COUNT_REQUEST(GetDevNmae, (uint8_t baseId), baseId)
VX_COUNT_REQUEST(SetDevNmae, (uint8_t baseId, uint8_t length, const char* title), baseId, length,
                 title)
VX_BOOL_REQUEST(SetDevSYSCODE, (uint8_t baseId, const uint8_t* code), baseId, ByteBlock{code, 4})
VX_BOOL_REQUEST(SetFeedbackMode, (uint8_t baseId, uint8_t mode, uint8_t value), baseId, mode, value)
VX_BOOL_REQUEST(SetKeypadHandUpMode, (uint8_t baseId, uint8_t mode), baseId, mode)
VX_BOOL_REQUEST(GetBasicConfigMode, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetBasicConfigMode, (uint8_t baseId, uint8_t beacon, uint8_t listenIn), baseId,
                beacon, listenIn)
VX_BOOL_REQUEST(GetBasicRFBIC, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetBasicRFBIC, (uint8_t baseId, uint16_t bic, uint16_t pid), baseId, bic, pid)
VX_BOOL_REQUEST(SetDevBaseManualLogin, (uint8_t baseId, uint8_t flag), baseId, flag)
VX_BOOL_REQUEST(SetNFCinf, (uint8_t baseId, uint8_t length, const char* userName), baseId, length,
                userName)
VX_BOOL_REQUEST(SetNFCmatchCode, (uint8_t baseId, const uint8_t* code), baseId, ByteBlock{code, 4})
VX_BOOL_REQUEST(Key_Pause_Sleep, (uint8_t baseId, uint8_t mode), baseId, mode)
VX_BOOL_REQUEST(GetBasicSet, (uint8_t baseId), baseId)
VX_BOOL_REQUEST(SetBasicSet, (uint8_t baseId, int bootVibraton, int voteVibraton, int led), baseId,
                bootVibraton, voteVibraton, led)
