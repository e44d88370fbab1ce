/*
 * Defines the configuration and run-time state shared across the framework.
 */
#include "framework/AppState.h"

AppConfig g_app_config;
AppState g_app_state;
