#include "ExamRuns.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchPeer.h"
#include "Measurements.h"

using json = nlohmann::json;

namespace {

constexpr size_t kSendsPerPass = 16;
const char* const kExamFun = "startKeyPadMultipleQuestionsTest";

// One tag per run: the station's acknowledgement carries the tag of the
// family's latest exam, which, pipelined, may be a later one.
std::string examTag(char run) { return std::string("exam-") + run; }

// Questions labelled "1" to "200", single choice of four options.
json examCommand()
{
    json questions = json::array();
    for (size_t q = 1; q <= kExamQuestions; ++q)
        questions.push_back(
            {{"questionLevel1Symbol", std::to_string(q)}, {"questionType", "1"}, {"option", "4"}});
    return {{"fun", kExamFun},
            {"baseId", 1},
            {"params", {{"examNo", 7}, {"displayMode", 1}, {"questions", questions}}}};
}

// The station's acknowledgement of the exam's start, with the exam's tag.
std::string examAnswer(const std::string& tag)
{
    return json{{"baseId", 1},
                {"fun", "keyPadMultipleQuestionsTest"},
                {"infos", {{"state", "1"}}},
                {"packetTag", tag}}
        .dump();
}

}  // namespace

RunResult measureExams(BenchPeer& peer, char run, size_t count)
{
    json exam = examCommand();
    exam["packetTag"] = examTag(run);
    const QString frame = QString::fromStdString(exam.dump());
    const std::vector<std::vector<std::string>> due{{examAnswer(examTag(run))}};
    const auto& received = peer.received();
    const size_t from = received.size();

    const TimePoint start = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        peer.send(frame);
        if (i % kSendsPerPass == kSendsPerPass - 1) QCoreApplication::processEvents();
    }
    peer.flush();
    peer.waitUntil([&] { return received.size() - from >= count; }, kStallMs);

    const std::string name = std::to_string(kExamQuestions) + "-question exams";
    RunResult result = checked(
        [=](const std::vector<Received>& all, size_t at) {
            // An error event or a changed acknowledgement fails the run.
            return checkTexts(name, all, at, due, count, [](const std::string& text) {
                return text.find("\"exam-") != std::string::npos ||
                       text.find("\"fun\":\"error\"") != std::string::npos;
            });
        },
        received, from);
    if (received.size() > from)
        result.rate = perSecond(count, microsBetween(start, received.back().at));
    return result;
}
