// The builders of the report table that are not one of the shared shapes,
// by family. Each returns the event of one report, or nothing.
#pragma once

#include <cstdint>

#include "reports/device/DeviceReport.h"

// ---- parameter values (ParameterValueReports.cpp)
std::optional<DeviceEvent> handUpModeReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> networkSettingReport(const DeviceReport&, const ReportRow&);

// ---- keypad lists, firmware, white lists (KeypadListReports.cpp)
std::optional<DeviceEvent> baseKeypadListReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> keypadsOnLineReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> firmwareProgressReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> disconnectBaseReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> keypadFlagReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> whiteListFlagReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> lockResultReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> whiteListReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> whiteListStatesReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> silentUpdateExitReport(const DeviceReport&, const ReportRow&);

// The firmware progress in percent of done out of total, clamped to 0..100.
uint64_t firmwareProgress(const std::string& total, const std::string& done);

// ---- pending-read answers (PendingReadReports.cpp)
std::optional<DeviceEvent> GetDevBaseId_Ch_RFPwr(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> GetBasePer(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> GetDevBaseMode_Ver_SN(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> pairModeTitleReport(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> channelListReport(const DeviceReport&, const ReportRow&);

// ---- answer-mode acknowledgements (AnswerModeReports.cpp)
std::optional<DeviceEvent> stopAcknowledgement(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> rushAnswerStarted(const DeviceReport&, const ReportRow&);
std::optional<DeviceEvent> multipleQuestionsAcknowledgement(const DeviceReport&, const ReportRow&);
