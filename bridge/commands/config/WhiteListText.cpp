#include "commands/config/WhiteListText.h"

#include "commands/common/RequestReader.h"
#include "util/TextHelpers.h"

namespace config {

namespace {
bool isZeroSerial(const std::string& text)
{
    return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}
}  // namespace

std::string whiteListText(const cmd::Entries& entries)
{
    std::string text;
    for (const json& entry : entries) {
        if (isZeroSerial(cmd::ObjectReader(entry).text("keySn"))) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(cmd::keySnOf(entry));
    }
    return utf8ToGbk(text);
}

}  // namespace config
