// Every error a peer can receive, by name. The codes travel in the error
// event {"fun":"error","infos":{"code":...,"funId":...,"jsonErr":0},...}
// (SetJsonErr); the last two are the device-report errors of their own shape.
#pragma once

// Sent when a frame has no usable "fun", or any exception ends the
// dispatcher's pass (including what an inline command or a handler lets escape).
inline constexpr const char kErrBadCommand[] = "10001";

// Sent when a name outside the "read"/"writ" group is not in the dispatch table.
inline constexpr const char kErrUnknownCommand[] = "10002";

// Sent when a handler's check or a value it reads fails, when the SDK refuses
// a request whose refusal is reported, and when a pending-read answer fails.
inline constexpr const char kErrInvalidParams[] = "20004";

// Sent in jsonBase mode when "baseSn" is missing, null or unknown to the SDK.
inline constexpr const char kErrUnknownBaseSn[] = "30003";

// The funId of the errors that no handler names: the dispatcher's own.
inline constexpr int kNoFunId = 0;

// The "infos" of the "HDP Err" event, sent for a report type the bridge does not know.
inline constexpr const char kUnknownReportInfos[] = "777";

// The event name of a stop report whose answer-mode number is not listed.
inline constexpr const char kUnlistedAnswerModeFun[] = "Err:775";
