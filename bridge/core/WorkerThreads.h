// Bodies of the bridge's worker threads; each runs until ThreadExit is set.
#pragma once

class QTVornel;

int Thread_Tx_Fun(QTVornel* app);
void Thread_Rx_Fun(QTVornel* app);
int ThreadWSTimer(QTVornel* app);
int Thread_HeartBeat_Tx(QTVornel* app);
int Thread_KeyTimer(QTVornel* app);
// Not started with the others: QTVornel::start leaves it out.
int Thread_LogUpload(QTVornel* app);
