/*
 * Tests maskSecrets, which returns a message with its secret values replaced by "***". The choice
 * hangs on the parsed top-level "fun", not on a name turning up somewhere in the text. A masked
 * message is written anew from the parsed form, so its spacing goes, its keys are sorted and just
 * the last copy of a repeated key remains. A message that isn't masked has to come back byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "core/Protocol.h"
#include "core/TrafficLog.h"

// For a listed "fun", the texts, numbers and booleans under "params" and "infos" become "***" at
// whatever depth and under whatever key, while null, objects and lists keep their place:
// ["secret",7,true] turns into three "***". Fields outside the two containers, such as
// "packetTag", keep their values. In the second case "baseId" moves to the front because the
// output keys are sorted.
TEST(MaskSecrets, MasksTheListedFieldsOfCommandsAndEvents)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {R"({"fun":"writeKeyboardLoginPW","packetTag":"1","params":{"value":"4321"}})",
         R"({"fun":"writeKeyboardLoginPW","packetTag":"1","params":{"value":"***"}})"},
        {R"({"fun":"writeBaseStationVotePassWord","params":{"value":"pw"},"baseId":1})",
         R"({"baseId":1,"fun":"writeBaseStationVotePassWord","params":{"value":"***"}})"},
        {R"({"fun":"checkVotePassWord","params":{"value":"pw","other":"x"}})",
         R"({"fun":"checkVotePassWord","params":{"other":"***","value":"***"}})"},
        {R"({"fun":"writeBaseStationAES","params":{"value":"00112233"}})",
         R"({"fun":"writeBaseStationAES","params":{"value":"***"}})"},
        {R"({"baseId":1,"fun":"baseStationKeyboardLoginPW","infos":{"value":"4321"},"packetTag":"0"})",
         R"({"baseId":1,"fun":"baseStationKeyboardLoginPW","infos":{"value":"***"},"packetTag":"0"})"},
        {R"({"baseId":1,"fun":"baseStationVotePassWord","infos":{"value":"pw"},"packetTag":"0"})",
         R"({"baseId":1,"fun":"baseStationVotePassWord","infos":{"value":"***"},"packetTag":"0"})"},
        {R"({"baseId":1,"fun":"baseStationAES","infos":{"value":"k"},"packetTag":"0"})",
         R"({"baseId":1,"fun":"baseStationAES","infos":{"value":"***"},"packetTag":"0"})"},
        // a value of another type is masked all the same
        {R"({"fun":"writeKeyboardLoginPW","params":{"value":4321}})",
         R"({"fun":"writeKeyboardLoginPW","params":{"value":"***"}})"},
        // a name hidden behind an escape is still the name
        {R"({"fun":"writeKeyboardLogin\u0050W","params":{"value":"4321"}})",
         R"({"fun":"writeKeyboardLoginPW","params":{"value":"***"}})"},
        // whatever the shape: another key spelling, a list, a bare text, nesting
        {R"({"fun":"writeKeyboardLoginPW","params":{"Value":"4321","value":"1"}})",
         R"({"fun":"writeKeyboardLoginPW","params":{"Value":"***","value":"***"}})"},
        {R"({"fun":"writeKeyboardLoginPW","params":["secret",7,true]})",
         R"({"fun":"writeKeyboardLoginPW","params":["***","***","***"]})"},
        {R"({"fun":"writeKeyboardLoginPW","params":"value"})",
         R"({"fun":"writeKeyboardLoginPW","params":"***"})"},
        {R"({"fun":"writeBaseStationAES","params":{"a":[{"b":{"c":"k"}}],"n":null}})",
         R"({"fun":"writeBaseStationAES","params":{"a":[{"b":{"c":"***"}}],"n":null}})"},
        // both containers, for commands and events alike
        {R"({"fun":"baseStationAES","params":{"value":"k1"},"infos":"k2"})",
         R"({"fun":"baseStationAES","infos":"***","params":{"value":"***"}})"},
        // a key given twice: the overridden copy is not written back either
        {R"({"fun":"checkVotePassWord","params":{"value":"pw"},"params":{}})",
         R"({"fun":"checkVotePassWord","params":{}})"},
        {R"({"fun":"checkVotePassWord","params":{"value":"pw","value":"x"}})",
         R"({"fun":"checkVotePassWord","params":{"value":"***"}})"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(maskSecrets(c.first), c.second) << c.first;
}

// Listed names appear here where they must not count: in "packetTag", in a value, inside a
// top-level list and in text that isn't JSON. readKeyboardLoginPW is not a listed name, so even
// its "value" fields stay.
TEST(MaskSecrets, LeavesEveryOtherTextByteForByte)
{
    const char* const cases[] = {
        R"({"fun": "heartBeat",   "packetTag":"x"})",
        R"({"fun":"writeBaseStationLanguage","params":{"value":"3"}})",
        R"({"fun":"readKeyboardLoginPW","packetTag":"writeKeyboardLoginPW"})",
        R"({"fun":"other","params":{"value":"writeKeyboardLoginPW"}})",
        R"({"fun":"readKeyboardLoginPW","params":{"value":"1"},"infos":{"value":"2"}})",
        R"({"fun":"writeKeyboardLoginPW","packetTag":"no value"})",
        R"(["writeKeyboardLoginPW",{"value":"1"}])",
        "not json writeKeyboardLoginPW",
        "",
        R"({"fun":"名字","infos":{"value":"\u4e2d"}})",
    };
    for (const char* text : cases) EXPECT_EQ(maskSecrets(text), text) << text;
}

TEST(MaskSecrets, KeepsUtf8AsUtf8)
{
    EXPECT_EQ(
        maskSecrets(R"({"fun":"checkVotePassWord","packetTag":"标签","params":{"value":"密码"}})"),
        R"({"fun":"checkVotePassWord","packetTag":"标签","params":{"value":"***"}})");
}
