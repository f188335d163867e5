/*
 * Builds the record text field by field; m_inRecord tells whether the next field needs a comma
 * before it.
 */
#include "commands/answer/RecordText.h"

#include "commands/common/RequestReader.h"

namespace answer {

namespace {
bool holdsSeparator(const std::string& field)
{
    // The explicit length 3 keeps the NUL in the searched set.
    return field.find_first_of(std::string(",;\0", 3)) != std::string::npos;
}
}  // namespace

void RecordText::separate()
{
    if (m_inRecord) m_text += ',';
    m_inRecord = true;
}

RecordText& RecordText::verbatim(const std::string& field)
{
    // Checked before separate(), so a refused field leaves the text unchanged.
    if (holdsSeparator(field)) cmd::reject();
    separate();
    m_text += field;
    return *this;
}

RecordText& RecordText::literal(const char* field)
{
    separate();
    m_text += field;
    return *this;
}

RecordText& RecordText::number(int value) { return literal(std::to_string(value).c_str()); }

void RecordText::endRecord()
{
    m_text += ';';
    m_inRecord = false;
    ++m_records;
}

}  // namespace answer
