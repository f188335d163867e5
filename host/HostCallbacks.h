// The init and quit callbacks the host hands to the application framework.
#pragma once

#include <Application.h>

#include "StartupValues.h"

// Called once per interface of the application object.
bool OnAppInit(StartupValues& values, Application::InterfaceBase* interface);
void OnAppQuit(StartupValues& values, Application::AppQuitReason reason);
