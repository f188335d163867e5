// The whole benchmark: the two baselines and the bridge, measured in one run.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "ExamRuns.h"
#include "KeypadRuns.h"
#include "ListedKeypads.h"
#include "ManyConnections.h"
#include "Measurements.h"
#include "PacedEvents.h"
#include "ProcessMemory.h"

struct Sizes {
    size_t pipelined = 0;    // frames per pipelined run (and per windowed run)
    size_t window = 1000;    // frames in flight at most in a windowed run
    size_t pingPong = 0;     // round trips per ping-pong run
    size_t events = 0;       // reports per event burst
    int eventLanes = 2;      // SDK threads the burst comes from
    size_t eventBatch = 50;  // identical reports per injection request
    IdlePlan idle;           // single samples with idle gaps
    KeypadPlan keypads;      // simulated keypads, their answer burst and the rush question
    std::vector<size_t> scaleKeypads{100, 1000, 10000};  // keypads on line in the scale runs
    size_t simAnswers = 10000;  // answers through the SDK's control side per scale run
    std::vector<size_t> bigRushes{30000, 60000};  // keypads of the large rush questions, each
                                                  // answering once
    size_t exams = 2000;                          // exams of the largest size, pipelined
    PacedPlan paced;                              // events to a client that only listens
    std::vector<size_t> connections{1000, 5000};  // connections held in the connection runs
    size_t connectionRoundTrips = 200;            // round trips timed while they are held
    int quietMs = 1500;                           // wait before the texts left are counted
    int repeats = 1;                              // runs per throughput figure (the median counts)
};

Sizes fullSizes();
Sizes quickSizes();

struct BaselineFigures {
    std::string name;
    std::string notRun;
    RunResult pingPong, pipelined, windowed, idle;
    RunResult push;  // the logging echo only: server push of an event burst's texts
};

// A run with that many keypads on line.
struct ScaledRun {
    size_t keypads = 0;
    RunResult run;
};

struct BridgeFigures {
    std::string notRun;  // the bridge could not be started or reached
    RunResult pingPong, pipelined, windowed, eventBurst, eventIdle, commandToSdk, keypadBurst,
        keypadIdle;
    RushWindow rush;
    std::vector<RushWindow> bigRushes;  // per size of the large rush questions
    RunResult exams;
    std::vector<ListedStart> listed;  // per size of the scale runs
    std::vector<ScaledRun> simAnswers;
    RunResult paced;
    std::vector<ConnectionRun> connections;  // per number of connections held
    LatencySummary pollRoundTrip;
    MemoryUse atStart, afterLoad, afterQuiet;
    bool leftKnown = false;
    long left = 0;  // texts due that never arrived, after the quiet period
    size_t leftChecked = 0;
    std::string ended;
};

BaselineFigures measureBaseline(bool logEachMessage, const Sizes& sizes, const QString& binDir,
                                const std::string& logDir);
BridgeFigures measureBridge(const Sizes& sizes, const QString& binDir);
