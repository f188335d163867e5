// The voice-stream callback: registered so the SDK has one; voice streams
// are not used.
#include "core/QTVornel.h"

void QTVornel::VoiceStreamEventCallBackFunc(int, unsigned long, int, unsigned short, unsigned short,
                                            const char*, int, int, int, int, int)
{
}
