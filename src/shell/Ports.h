#pragma once

// The ways a model reaches the screen. The QML root implements them; tests
// use fakes that record calls.
#include "shell/Alerts.h"
#include "shell/Navigator.h"
#include "shell/Toasts.h"
