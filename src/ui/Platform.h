// The small platform layer the windows stand on: the application object with its idle call and
// its error report, the pace of the animations, and the controls, message box and busy cursor.
#pragma once

#include "Application.h"
#include "Controls.h"
#include "Pacing.h"
