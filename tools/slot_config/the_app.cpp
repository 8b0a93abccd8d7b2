// The program's one application object; the program tests construct their own.
#include "tools/slot_config/slot_config_app.h"

CSlotConfigApp theApp;
