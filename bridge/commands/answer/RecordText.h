// The record texts that exams and answer lists hand to a base station: fields
// joined by ",", each record closed by ";", records concatenated. The base
// station splits them at those two characters, so a peer's text that holds
// one of them (or a NUL, which would end the C string early) would cut the
// question bank or answer list apart: such a text is rejected, never sent.
#pragma once

#include <cstddef>
#include <string>

namespace answer {

class RecordText {
public:
    // A text as the peer gave it; rejected (cmd::Rejected) when it holds
    // ',', ';' or a NUL.
    RecordText& verbatim(const std::string& field);
    // A field the bridge writes itself ("0", "4").
    RecordText& literal(const char* field);
    // An integer written back in plain decimal ("04" read as 4 is "4").
    RecordText& number(int value);
    // Closes the current record.
    void endRecord();

    const std::string& text() const { return m_text; }
    size_t records() const { return m_records; }

private:
    void separate();

    std::string m_text;
    size_t m_records = 0;
    bool m_inRecord = false;
};

}  // namespace answer
