// The cost of a large command document: multiple-question exams of the
// largest size a command may carry, each read and encoded for the SDK.
#pragma once

#include <cstddef>

#include "RunFigures.h"

class BenchPeer;

// Exams of this many questions each.
constexpr size_t kExamQuestions = 200;

// count "startKeyPadMultipleQuestionsTest" commands pipelined: exams per
// second from the first frame sent to the station's acknowledgement of the
// last one (each exam is acknowledged once).
RunResult measureExams(BenchPeer& peer, char run, size_t count);
