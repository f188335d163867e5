// Development scaffold: takes commands off the queue without handling them.
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/WorkerThreads.h"

void Thread_Rx_Fun(QTVornel* app)
{
    std::string text;
    while (ThreadExit.load() < 1) app->popRx(text, 100);
}
