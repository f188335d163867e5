#include "core/CommandArgs.h"

#include "core/Numbers.h"

std::string readTag(const json& command)
{
    return command.at("packetTag").get<std::string>();
}

uint8_t readBaseId(const json& command)
{
    // Read as every handler reads it, so that one base id means one base.
    return static_cast<uint8_t>(jsonInt(command.at("baseId")));
}

std::string readParamText(const json& command, const char* key)
{
    return command.at("params").at(key).get<std::string>();
}

json echoedTag(const json& command)
{
    const auto tag = command.find("packetTag");
    return tag == command.end() ? json(nullptr) : *tag;
}

std::optional<uint8_t> lengthByte(size_t length)
{
    if (length > UINT8_MAX) return std::nullopt;
    return static_cast<uint8_t>(length);
}
