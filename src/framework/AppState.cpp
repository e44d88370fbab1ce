#include "framework/AppState.h"

AppState g_app_state;
