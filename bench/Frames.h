// The texts the benchmark sends and the texts it expects back.
#pragma once

#include <cstddef>
#include <string>

// Sent frames are padded to this size, about the size of a small command.
constexpr size_t kFrameBytes = 100;

// A heartBeat command of exactly kFrameBytes; its answer and its echo are the
// same text. run tells runs apart, seq orders the frames of one run.
std::string commandFrame(char run, size_t seq);

// A command that makes the bridge call the SDK's GetDevCRC once.
std::string crcCommand(size_t seq);

// Text of a device error report (type 500): function id prefix+lane, code batch.
std::string deviceErrorData(char prefix, int lane, size_t batch);

// The event the bridge sends for that report from base station 1.
std::string deviceErrorEvent(char prefix, int lane, size_t batch);

// Control request that injects count copies of that report on one lane.
std::string injectDeviceError(char prefix, int lane, size_t batch, size_t count);

// The command that ends the bridge (its settings allow it).
std::string exitCommand();
