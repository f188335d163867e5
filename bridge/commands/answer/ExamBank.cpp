#include "commands/answer/ExamBank.h"

#include "commands/answer/AnswerFrame.h"
#include "commands/answer/RecordText.h"
#include "commands/common/RequestReader.h"

namespace answer {

namespace {

constexpr size_t kMaxQuestions = 200;

const char* const kLevel1 = "questionLevel1Symbol";
const char* const kLevel2 = "questionLevel2Symbol";
const char* const kLevel3 = "questionLevel3Symbol";

// The keys whose presence chooses between the rows of one layout.
enum Presence : unsigned {
    kNone = 0,
    kL2 = 1u << 0,
    kL3 = 1u << 1,
    kCourse = 1u << 2,
};

// What a record's first three fields hold.
enum class Field { Zero, Level1, Level2, Level3, Course, TopLimit };

// What its last two fields hold.
enum class Tail {
    TypeAndOption,    // "questionType" 1-4, then "option" 1-10 (absent: 4) or "0"
    ZeroAndDecimals,  // "0", then "decimal" 0-2 (absent: 0)
};

// One row of the record table. A row is taken when every key of `present`
// is there and no key of `absent`; only the keys a layout's rows name are
// looked at. No row taken: the entry is invalid.
struct RecordRow {
    uint8_t layout;
    unsigned present;
    unsigned absent;
    Field fields[3];
    Tail tail;
};

using F = Field;
// Rows of one layout exclude each other, so their order does not matter. Combinations that no row
// covers are refused: a layout 3 entry with level 3 but no level 2, or a layout 7 entry without a
// course.
const RecordRow kRecordRows[] = {
    {1, kNone, kNone, {F::Zero, F::Zero, F::Level1}, Tail::TypeAndOption},
    {2, kNone, kNone, {F::Zero, F::Zero, F::Level1}, Tail::TypeAndOption},
    {3, kL2 | kL3, kNone, {F::Level1, F::Level2, F::Level3}, Tail::TypeAndOption},
    {3, kL2, kL3, {F::Zero, F::Level1, F::Level2}, Tail::TypeAndOption},
    {3, kNone, kL2 | kL3, {F::Zero, F::Zero, F::Level1}, Tail::TypeAndOption},
    {5, kNone, kNone, {F::Zero, F::Level1, F::Course}, Tail::TypeAndOption},
    {6, kNone, kNone, {F::Zero, F::Level1, F::Course}, Tail::TypeAndOption},
    {7, kL2 | kCourse, kNone, {F::Level1, F::Level2, F::Course}, Tail::TypeAndOption},
    {7, kCourse, kL2, {F::Zero, F::Level1, F::Course}, Tail::TypeAndOption},
    {4, kNone, kNone, {F::Zero, F::Level1, F::TopLimit}, Tail::ZeroAndDecimals},
};

// The keys of `mask` that the entry holds (present and not null).
unsigned presentKeys(const cmd::ObjectReader& entry, unsigned mask)
{
    unsigned found = kNone;
    if ((mask & kL2) && entry.has(kLevel2)) found |= kL2;
    if ((mask & kL3) && entry.has(kLevel3)) found |= kL3;
    if ((mask & kCourse) && entry.has("course")) found |= kCourse;
    return found;
}

const RecordRow& rowFor(uint8_t layout, const cmd::ObjectReader& entry)
{
    unsigned deciding = kNone;
    for (const RecordRow& row : kRecordRows)
        if (row.layout == layout) deciding |= row.present | row.absent;
    const unsigned found = presentKeys(entry, deciding);
    for (const RecordRow& row : kRecordRows)
        if (row.layout == layout && (found & row.present) == row.present && !(found & row.absent))
            return row;
    cmd::reject();
}

void writeField(RecordText& record, Field field, const cmd::ObjectReader& entry)
{
    switch (field) {
    case Field::Zero:
        record.literal("0");
        return;
    case Field::Level1:
        record.verbatim(entry.text(kLevel1));
        return;
    case Field::Level2:
        record.verbatim(entry.text(kLevel2));
        return;
    case Field::Level3:
        record.verbatim(entry.text(kLevel3));
        return;
    case Field::Course:
        record.number(entry.ranged("course", 1, 9));
        return;
    case Field::TopLimit:
        record.number(entry.ranged("toplimit", 1, 600));
        return;
    }
}

void writeTail(RecordText& record, Tail tail, const cmd::ObjectReader& entry)
{
    if (tail == Tail::TypeAndOption) {
        const int type = entry.ranged("questionType", 1, 4);
        record.number(type);
        if (type > 2)
            record.literal("0");  // "option" is not looked at
        else if (entry.has("option"))
            record.number(entry.ranged("option", 1, 10));
        else
            record.literal("4");
        return;
    }
    record.literal("0");
    const int decimals = entry.has("decimal") ? cmd::low8(entry.integer("decimal")) : 0;
    record.number(cmd::checkRange(decimals, 0, 2));
}

void writeRecord(RecordText& bank, uint8_t layout, const json& question)
{
    const cmd::ObjectReader entry(question);
    if (!entry.value().is_object()) cmd::reject();
    const RecordRow& row = rowFor(layout, entry);
    for (Field field : row.fields) writeField(bank, field, entry);
    writeTail(bank, row.tail, entry);
    bank.endRecord();
}

// The exam's numbers are JSON numbers, not decimal texts.
int examNumber(const cmd::Params& params, const char* key)
{
    return cmd::readNumber(params.at(key), kBaseIdTypes);
}

}  // namespace

uint8_t layoutCode(ExamKind kind, int displayMode)
{
    // Rows are test and course, columns the display mode: course with mode 1 gives 5. Subjective
    // returns before the mode is checked.
    static const uint8_t kByDisplayMode[2][3] = {{3, 1, 2}, {7, 5, 6}};
    if (kind == ExamKind::Subjective) return 4;
    const unsigned mode = static_cast<unsigned>(cmd::checkRange(displayMode, 0, 2));
    return kByDisplayMode[kind == ExamKind::Test ? 0 : 1][mode];
}

ExamBank encodeExam(ExamKind kind, const json& command)
{
    const cmd::Params params(command);
    ExamBank exam;
    // Wider numbers are cut rather than refused: 65537 becomes exam 1, and a display mode of 256
    // becomes 0.
    exam.examNo = cmd::low16(examNumber(params, "examNo"));
    const int displayMode =
        kind == ExamKind::Subjective ? 0 : cmd::low8(examNumber(params, "displayMode"));
    exam.layoutCode = layoutCode(kind, displayMode);

    const json& questions = params.at("questions");
    if (!questions.is_array() || questions.empty() || questions.size() > kMaxQuestions)
        cmd::reject();
    RecordText bank;
    for (const json& question : questions) writeRecord(bank, exam.layoutCode, question);
    // Every question closed exactly one record, and kMaxQuestions keeps the count well inside 16
    // bits.
    exam.count = static_cast<uint16_t>(bank.records());
    exam.text = bank.text();
    return exam;
}

}  // namespace answer
