#include "commands/answer/ExamAnswers.h"

#include <limits>
#include <stdexcept>

#include "commands/answer/RecordText.h"
#include "commands/common/RequestReader.h"
#include "util/TextHelpers.h"

namespace answer {

namespace {

// Verbatim copies "questionType" as the text given; Ranged reads it as a number and accepts 1 to
// 4.
enum class TypeField { Verbatim, Ranged };

// The entries of an answer list as one record text.
RecordText answerRecords(const json& list, TypeField type)
{
    RecordText records;
    if (list.is_null() || (list.is_object() && list.empty())) return records;
    if (!list.is_array()) throw std::invalid_argument("answer list is not an array");
    for (const json& item : list) {
        const cmd::ObjectReader entry(item);
        if (!item.is_object()) cmd::reject();
        records.verbatim(entry.text("id"));
        if (type == TypeField::Verbatim)
            records.verbatim(entry.text("questionType"));
        else
            records.number(entry.ranged("questionType", 1, 4));
        records.verbatim(entry.text("value"));
        records.endRecord();
    }
    return records;
}

}  // namespace

ConfirmedAnswers confirmedAnswers(const json& list)
{
    const RecordText records = answerRecords(list, TypeField::Verbatim);
    // Checked before the cast, which would turn 65536 records into a count of 0.
    if (records.records() > std::numeric_limits<uint16_t>::max()) cmd::reject();
    ConfirmedAnswers answers;
    answers.count = static_cast<uint16_t>(records.records());
    answers.gbk = utf8ToGbk(records.text());
    return answers;
}

std::string copiedAnswers(const json& list)
{
    return answerRecords(list, TypeField::Ranged).text();
}

uint8_t submitCode(int commitok)
{
    if (commitok == 1) return 1;
    if (commitok == 0) return 2;
    cmd::reject();
}

}  // namespace answer
